#pragma once
// The cannon at the top of the board, the only source of balls. The player turns it by
// swiping sideways and fires by lifting a finger that has not swiped; it also fires the blind
// shots of a fever finish and the extra balls of the multiball booster, keeps the count of
// balls in play, and lays out the dotted aiming preview.
#include <string>
#include <vector>

#include "core/match_state.h"
#include "platform/engine/engine.h"
#include "platform/engine/single_instance.h"
#include "platform/render/gradient.h"

namespace pegdrop {

class CannonController : public pd::SingleInstance<CannonController> {
 public:
  /// Launch speed of a player shot, units per second.
  static constexpr float maxProjectileSpeed = 8;
  /// The player may aim and fire; closed from a player shot until that shot is resolved.
  static inline bool& canShoot = MatchState::values.canShoot;
  /// The balls in play.
  static inline int& ballsInScene = MatchState::values.ballsInScene;

  static constexpr float kMinAim = -165;
  static constexpr float kMaxAim = -15;
  /// Degrees an arrow key turns the cannon.
  static constexpr float kKeyAimStep = 1;
  /// Seconds of flight between two preview dots.
  static constexpr float kPointTimeStep = 0.017f;

  // --- supplied by the scene -----------------------------------------------------------------
  /// The ball of the latest player or blind shot.
  pd::Ref<pd::GameObject> currentBall;
  /// The dots are made at its position, as its children.
  pd::GameObject* trajectoryPointsParent = nullptr;
  /// The ball template: every ball is a copy of it.
  pd::Template projectile;
  /// The muzzle, a child of the cannon: balls start at it and fly along its right direction.
  pd::GameObject* firePoint = nullptr;
  int numberOfPoints = 35;
  /// The dot template: a sprite renderer, a TrajectoryPoint and a trigger shape.
  pd::Template pointTemplate;
  /// Colours of the drawn dots, first (0) to last.
  pd::Gradient helperGradient;
  /// Share per second of the pending rotation that is applied (never more than all of it).
  float rotationSmoothFactor = 50;
  /// Degrees per pixel-per-second of horizontal swipe, times the frame time.
  float rotationSpeedRatio = 0.75f;

  void onCreate() override;
  void onStart() override;
  void update() override;
  void onDestroy() override;

  /// Adds amount to the balls in play; at 0 or below the gate opens and the match resolves
  /// the shot.
  void UpdateBallsInScene(int amount);
  void EnableShooting() { canShoot = true; }
  /// amount extra balls at the current ball, up-left, up and up-right.
  void CreateMultiballs(int amount);
  /// One ball of a fever finish, at a random angle and speed.
  void PerformBlindShoot();
  void FeedbackRemainingBalls();
  void RotateCannon(float deltaZ) { targetRotationDelta += deltaZ; }

  /// Sets the aim at once (clamped), dropping any rotation still pending.
  void SetAim(float degrees);
  /// The cannon's angle in -180 .. 180.
  float Aim() const;
  float launchSpeed() const { return projectileSpeed; }
  float pendingRotation() const { return targetRotationDelta; }
  const std::vector<pd::GameObject*>& trajectoryPoints() const { return points; }
  /// Direction of the i-th ball of a multiball call.
  static pd::Vec2 MultiballDirection(int i);
  /// The angle the cannon keeps: within -165 .. -15.
  static float ClampAim(float degrees);

 private:
  void HandleSwipeAiming();
  void HandleFiring();
  void HandleKeys();
  void SmoothRotation();
  bool IsClickingUIElement() const;
  void Fire();
  void CreatePoints();
  void UpdatePoints();
  void ResetTrajectory();
  void HidePreview();
  pd::GameObject& SpawnBall(pd::Vec2 at, float rotation);

  float projectileSpeed = 0;
  float startingProjSpeed = 0;
  std::vector<pd::GameObject*> points;
  pd::Vec2 swipeStartPos;
  double swipeStartTime = 0;
  float swipeDeadZone = 30;
  bool hasSwiped = false;
  /// The current touch began on a control or a panel: it neither aims nor fires.
  bool touchBeganOnInterface = false;
  float targetRotationDelta = 0;
};

}  // namespace pegdrop
