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
/// skipped with an error line naming them.
std::vector<pd::Template> loadLevelTemplates(pd::Engine& engine, const std::string& dir);

}  // namespace pegdrop
