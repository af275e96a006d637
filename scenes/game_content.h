#pragma once
// The levels a match chooses from.
#include <vector>

#include "platform/engine/engine.h"

namespace pegdrop {

/// The level templates of the game scene, made once at start-up from the shipped files and --level.
struct LevelChoice {
  std::vector<pd::Template> available;
  pd::Template debug;  // set by --level; used instead of a drawn level
};

}  // namespace pegdrop
