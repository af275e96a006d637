#pragma once
// Where the outside services keep their files (the match journal, the push inbox).
#include <string>

namespace pd {

struct Options;

/// The player's data folder: $XDG_DATA_HOME/pegdrop, else ~/.local/share/pegdrop.
std::string defaultDataDir();

/// The player's cache folder: $XDG_CACHE_HOME/pegdrop, else ~/.cache/pegdrop; empty when
/// neither is known.
std::string defaultCacheDir();

/// The data folder for a run: --data-dir when given; otherwise the player's folder for a
/// windowed run, and none (empty: keep nothing on disk) for a headless one or a replay, so
/// that these never touch the player's journal and always repeat exactly.
std::string dataDirFor(const Options& options);

}  // namespace pd
