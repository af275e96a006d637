#pragma once
// Marks the root of a level layout; the most recently created one is the match's level.
#include "platform/engine/single_instance.h"

namespace pegdrop {

class LevelController : public pd::SingleInstance<LevelController> {};

}  // namespace pegdrop
