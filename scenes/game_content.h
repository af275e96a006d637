#pragma once
// Where the game's content is, and the levels a match chooses from.
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace pegdrop {

/// The folder of the shipped level files.
std::string levelsDir();

/// The level templates of the game scene, made once at start-up from the shipped files and --level.
struct LevelChoice {
  std::vector<pd::Template> available;
  pd::Template debug;  // set by --level; used instead of a drawn level
};

}  // namespace pegdrop
