/*
 * Picks the folders for the game's files from the XDG variables, then HOME, with a headless or
 * replayed run getting a data folder only when one is named.
 */
#include "platform/host/data_dir.h"

#include <cstdlib>
#include <filesystem>

#include "platform/host/options.h"

namespace fs = std::filesystem;

namespace pd {

std::string defaultDataDir() {
  fs::path base;
  // A variable set to nothing counts as unset. With only HOME=/home/u the result is
  // /home/u/.local/share/pegdrop.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = fs::path(home) / ".local" / "share";
  else
    base = ".";
  return (base / "pegdrop").string();
}

std::string defaultCacheDir() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "pegdrop").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".cache" / "pegdrop").string();
  return {};
}

std::string dataDirFor(const Options& o) {
  if (!o.dataDir.empty()) return o.dataDir;
  return o.headless || o.replaying ? std::string() : defaultDataDir();
}

}  // namespace pd
