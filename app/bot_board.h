#pragma once
// What the bot sees of the board before a shot: the pegs and their kinds, every solid shape a
// ball can meet (pegs, bumpers, walls, the ground), the sweeping basket and the cannon.
#include <algorithm>
#include <functional>
#include <vector>

#include "core/peg_types.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/physics/physics_world.h"
#include "scenes/board_pieces.h"

namespace pd {
class Engine;
}

namespace pegdrop::bot {

/// A solid outline in world units: a circle, or a segment (radius 0).
struct Obstacle {
  pd::Vec2 a, b;  // a circle's centre is a; a segment runs from a to b
  float radius = 0;
  bool circle = true;
  int peg = -1;         // index into Board::pegs, or -1
  float bumper = 0;     // a bumper's power, 0 for anything else
  bool ground = false;  // the ball leaves the board here
};

struct PegSeen {
  PegTypes kind = PegTypes::Normal;
  bool hit = false;
  pd::Vec2 at;
  pd::Ref<pd::GameObject> object;  // null on a board made by hand
};

struct Board {
  std::vector<PegSeen> pegs;
  std::vector<Obstacle> obstacles;
  pd::Vec2 gravity = pd::PhysicsWorld::kDefaultGravity;
  float ballRadius = kBallRadius;
  // The ball's and a peg's, mixed as the physics mixes them: the larger.
  float bounciness = std::max(kBallMaterial.bounciness, kPegMaterial.bounciness);
  // The basket: its catch zone relative to its centre, and where its centre is at a game time
  // (empty when there is no basket).
  std::function<float(double)> basketSweep;
  float basketY = 0;
  pd::Vec2 zoneHalf;  // half width and height of the catch zone
  float zoneOffsetY = 0;
  // The cannon: its pivot, the muzzle's distance from it, and the launch speed.
  pd::Vec2 pivot;
  float muzzle = 0;
  float launchSpeed = 8;

  /// The board as it stands now; empty of pegs when there is no match scene.
  static Board read(pd::Engine& e);
  /// Where a ball starts and how fast it goes for an aim in degrees.
  pd::Vec2 muzzleAt(float aim) const;
  pd::Vec2 launchVelocity(float aim) const;
  bool hasBasket() const { return bool(basketSweep); }
  int unhit(PegTypes kind) const;
};

}  // namespace pegdrop::bot
