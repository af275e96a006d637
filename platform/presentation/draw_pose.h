#pragma once
// Where drawing shows an object. A body the physics moves changes pose only at its fixed steps,
// one or two a frame at 60 Hz and none in some frames at 144 Hz; drawn there it would jump.
// Drawing shows it, and everything on it, between its last two steps instead, as far as game
// time has run past the latest one, so it glides at any frame rate. Only the drawing moves: the
// objects' own poses, which the game and the physics read, stay as they are.
#include <cstdint>

#include "platform/engine/math.h"

namespace pd {

class GameObject;

struct DrawPose {
  Vec2 position;
  float rotation = 0;  // degrees, counter-clockwise
};

/// o's pose as drawn. latestStep is the physics world's step count, fraction the share of a step
/// game time has run past it (Time::stepFraction). Below a body that the world moved in that step
/// and nothing has moved since, the pose lies between the step's two poses; else it is o's own.
DrawPose drawPose(const GameObject& o, int64_t latestStep, float fraction);

}  // namespace pd
