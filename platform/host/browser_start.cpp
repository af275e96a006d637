/*
 * Turns the page's address into the run's command line and writes the files held in the page's
 * storage back to disk. A bad parameter ends the start before either happens, leaving args and the
 * files as they were. The folder list also serves the frame loop, which copies the same folders
 * into storage after its frames.
 */
#include "platform/host/browser_start.h"

#include <cstdio>
#include <filesystem>

#include "platform/browser/page.h"
#include "platform/engine/prefs.h"
#include "platform/host/browser_storage.h"
#include "platform/host/data_dir.h"
#include "platform/host/file_mirror.h"
#include "platform/host/page_arguments.h"

namespace pd {

// The entries folder is named beside its parent because a FileMirror handles only files lying
// directly in a folder and does not descend.
std::vector<std::string> pageKeptFolders() {
  // The entries the tournament server has not acknowledged yet wait in the data folder's entries.
  return {std::filesystem::path(Prefs::defaultPath()).parent_path().string(), defaultDataDir(),
          (std::filesystem::path(defaultDataDir()) / "entries").string()};
}

std::optional<int> startPage(std::vector<std::string>& args) {
  if (!page::inPage()) return std::nullopt;  // under Node: a command line of its own
  PageArguments page = pageArguments(page::query(), page::servingTournament());
  for (const std::string& name : page.unknown)
    std::fprintf(stderr, "pegdrop: page parameter %s is not one the game reads; left alone\n", name.c_str());
  if (!page.problems.empty()) {
    for (const std::string& p : page.problems) {
      std::fprintf(stderr, "pegdrop: %s\n", p.c_str());
      page::showProblem(p);
    }
    page::showProblem(
        "The page takes seed=N (a whole number), bot=1, player=NAME and tournament=http://HOST:PORT or off, "
        "for example ?seed=5&bot=1.");
    return 2;
  }
  args = std::move(page.args);
  // This mirror lives only for the restore; PageLoop builds its own with the same prefix and
  // folders. A file that fails here is reported without stopping the run.
  PageStorage storage;
  FileMirror kept(storage, kPageStoragePrefix, pageKeptFolders());
  for (const std::string& p : kept.restore()) std::fprintf(stderr, "pegdrop: %s\n", p.c_str());
  return std::nullopt;
}

}  // namespace pd
