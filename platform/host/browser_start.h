#pragma once
// The start of a run in a page: the address's parameters become the command line, and the
// files the page kept in its storage are laid back where the game reads them.
#include <optional>
#include <string>
#include <vector>

namespace pd {

/// In a page, replaces args with the page's options (elsewhere, as under Node, leaves them).
/// Returns an exit code when the run cannot start (a bad parameter, shown on the page).
std::optional<int> startPage(std::vector<std::string>& args);

/// The folders whose files a page keeps across reloads: the settings' and the data folder.
std::vector<std::string> pageKeptFolders();

/// The storage's key prefix of the kept files.
inline constexpr const char* kPageStoragePrefix = "pegdrop:";

}  // namespace pd
