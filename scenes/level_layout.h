#pragma once
// Level templates made from level files.
#include <string>
#include <vector>

#include "match/level_file.h"
#include "platform/engine/engine.h"

namespace pegdrop {

/// A template that lays out this level under a root carrying LevelController.
pd::Template levelTemplate(const LevelData& level);

/// Templates of every level file in dir, in name order. Files that fail to load are
/// skipped with an error line naming them. With digest, it is set to the digest of the levels
/// loaded (LevelDigest over each, in order).
std::vector<pd::Template> loadLevelTemplates(pd::Engine& engine, const std::string& dir,
                                             uint64_t* digest = nullptr);

}  // namespace pegdrop
