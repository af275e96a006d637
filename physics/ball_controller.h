#pragma once
// A ball in play: caps its speed, throws itself off bumpers, lights the pegs it touches,
// leaves at the ground or in a basket, and asks for the close-up near the last mission peg.
#include <limits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace pd {
class RigidBody;
}

namespace pegdrop {

class BallController : public pd::Component {
 public:
  static constexpr float kMaxVelocity = 10;
  static constexpr float kMinDistanceToTriggerZoom = 1.1f;
  /// A ball that stays within this distance of one point ...
  static constexpr float kStuckRadius = 0.15f;
  /// ... for this many seconds of game time is out of play.
  static constexpr float kStuckSeconds = 4;
  /// A ball that has touched nothing new (an unlit peg, a bumper) for this many seconds of game
  /// time clears each lit peg it bounces or rests on: it is not kept on the same pegs.
  static constexpr float kFreeAfter = 1;
  /// No bounce leaves faster than this, whatever the bumper's power: the velocity stays finite.
  static constexpr float kMaxBounceSpeed = 1000;

  /// The body's velocity as read in the latest frame.
  pd::Vec2 lastVelocity;
  /// The glow of a blind shot; hidden otherwise.
  pd::GameObject* glowGroup = nullptr;
  bool hasTouchedSomething = false;

  void onCreate() override;
  void update() override;
  void stepUpdate() override;
  void onCollisionEnter(const pd::Collision& c) override;
  void onCollisionExit(pd::GameObject& other) override;
  void onTriggerEnter(pd::GameObject& zone) override;

  /// Takes the ball out of play; a second call does nothing.
  void Die();
  void DisplayGlowGroup();
  void CheckProximityForCameraZoom();

  /// The velocity after a bounce off a surface with normal n, at power times the speed (at most
  /// kMaxBounceSpeed).
  static pd::Vec2 BounceVelocity(pd::Vec2 incoming, pd::Vec2 n, float power);
  /// v trimmed to at most maxSpeed, without overflow for any finite v.
  static pd::Vec2 CappedVelocity(pd::Vec2 v, float maxSpeed);
  float distanceToLastPegMeasured() const { return distanceToLastPeg; }
  /// Seconds since the ball touched anything new, while it touches a lit peg; else 0.
  double secondsOnLitPegs() const;
  bool canZoom() const { return canPerformCameraZoom; }

 private:
  void HitGround();
  void CheckStillness();
  void ClearLitPegsInTheWay();
  void HitBouncer(pd::GameObject& bumper, const pd::Collision& c);
  void EnterBasket(pd::GameObject& zone);
  void EnterPrizeBasket(pd::GameObject& zone);

  pd::RigidBody* rb = nullptr;
  float maxVelocity = kMaxVelocity;
  float distanceToLastPeg = std::numeric_limits<float>::infinity();
  bool canPerformCameraZoom = true;
  float minDistanceToTriggerZoom = kMinDistanceToTriggerZoom;
  bool removed_ = false;
  pd::Vec2 stillAt_;
  float stillFor_ = 0;
  double lastNewTouchAt_ = 0;  // game time
  std::vector<pd::Ref<pd::GameObject>> touchingPegs_;
};

}  // namespace pegdrop
