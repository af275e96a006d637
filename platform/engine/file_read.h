#pragma once
// Reading the files a player or a tool hands the game (settings, levels, scripts, messages):
// only a regular file is read, and only up to a bound, so a FIFO never stalls start-up and a
// device never fills the memory.
#include <cstddef>
#include <optional>
#include <string>

namespace pd {

struct FileText {
  std::optional<std::string> text;  // the whole file, when it was read
  std::string problem;              // otherwise: what is wrong, in words ("is a FIFO, not a file")
};

/// Reads the whole file at path when it is a regular file of at most maxBytes. A symbolic
/// link is followed only when followLinks is set.
FileText readRegularFile(const std::string& path, std::size_t maxBytes, bool followLinks = true);

/// What stands at path when it is not a regular file ("is a folder", "is a device"...);
/// empty for a regular file or for nothing at all.
std::string notARegularFile(const std::string& path);

}  // namespace pd
