/*
 * Drives a cannon with touches, keys and direct calls and checks how it aims, fires, previews the
 * path and ends a shot. A shot raises ballsInScene, takes a ball from the stock and closes
 * canShoot; UpdateBallsInScene(-1) counts the ball out and opens it again. A test that removes a
 * ball itself must therefore make that call before it can fire again. Angles are in degrees, with
 * -90 straight down and limits at -165 and -15. The counters and flags are static members of the
 * cannon and the game manager, so steps within a test build on each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/board.h"
#include "physics/cannon_controller.h"
#include "physics/peg_controller.h"
#include "physics/trajectory_point.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "scenes/board_pieces.h"

using namespace pegdrop;
using pd::InputEvent;
using pd::Vec2;

namespace {

struct CannonTest : ::testing::Test {
  pdtest::Board b;
  CannonController* cannon = nullptr;

  void SetUp() override {
    cannon = buildCannon(b.e).get<CannonController>();
    b.startPlay();
  }
  // Each call runs one whole frame, so a press and its release never share a frame here.
  void touch(InputEvent::Kind k, Vec2 p) { b.e.frame({InputEvent{k, 0, p, {}}}, pdtest::kFrame); }
  void tap(Vec2 p) {
    touch(InputEvent::Kind::TouchDown, p);
    touch(InputEvent::Kind::TouchUp, p);
  }
  // Multiballs carry the same tag as launched balls; tests that need only one sort must tell them
  // apart by name.
  std::vector<pd::GameObject*> balls() const { return b.e.findAllWithTag("Ball"); }
};

TEST_F(CannonTest, OnlyATouchThatStaysWithinTheDeadZoneFires) {
  // A held mouse button readies the shot, but only a touch fires it.
  touch(InputEvent::Kind::MouseDown, {200, 600});
  EXPECT_EQ(cannon->launchSpeed(), 8.f);
  touch(InputEvent::Kind::MouseUp, {200, 600});
  EXPECT_TRUE(balls().empty());
  // The two distances lie one pixel either side of the 30 pixel dead zone.
  for (float travel : {29.f, 31.f}) {
    const int before = int(balls().size());
    touch(InputEvent::Kind::TouchDown, {200, 600});
    touch(InputEvent::Kind::TouchMove, {200 + travel, 600});
    touch(InputEvent::Kind::TouchUp, {200 + travel, 600});
    const bool fired = int(balls().size()) > before;
    EXPECT_EQ(fired, travel < 30) << travel << " pixels";
    if (fired) {
      // Let the shot end before the next touch.
      for (pd::GameObject* o : balls()) b.e.remove(*o);
      cannon->UpdateBallsInScene(-1);
      pdtest::runFrames(b.e, 1);
    }
  }
  EXPECT_GT(cannon->Aim(), -90.f) << "a swipe to the right turns the cannon toward the lower right";
}

TEST_F(CannonTest, ShotLaunchesAlongTheBarrelAndTakesABall) {
  cannon->SetAim(-60);
  tap({270, 600});
  ASSERT_EQ(balls().size(), 1u);
  const Vec2 v = balls()[0]->get<pd::RigidBody>()->velocity();
  // At -60 degrees the speed of 8 splits into 8 * cos = 4 sideways and 8 * sin = -6.93 downwards.
  EXPECT_NEAR(v.x, 4.f, 1e-3);
  EXPECT_NEAR(v.y, -8 * std::sqrt(3.f) / 2, 1e-3);
  EXPECT_EQ(CannonController::ballsInScene, 1);
  EXPECT_EQ(GameManager::currentBalls, 5);
  EXPECT_FALSE(CannonController::canShoot);
  EXPECT_EQ(b.sounds(), std::vector<int>{45});
  EXPECT_EQ(b.pulses("heavy"), 1);
  EXPECT_TRUE(b.e.log().contains("ballsInScene: 1"));
  EXPECT_TRUE(b.e.log().contains("Remaining balls: 5"));
  // The press of that touch already set the launch speed, which the release restored and
  // the same frame's press handling raised again (a ball is still in stock).
  EXPECT_EQ(cannon->launchSpeed(), 8.f);
}

TEST_F(CannonTest, ArrowsTurnInFineStepsAndSpaceFiresUnlessAPanelIsOpen) {
  auto key = [&](const char* name) {
    b.e.frame({InputEvent{InputEvent::Kind::Key, 0, {}, name}}, pdtest::kFrame);
  };
  cannon->SetAim(-90);
  for (int i = 0; i < 3; ++i) key("Right");
  // The full three steps are there at once: keys set the aim directly, while a turn through
  // RotateCannon is smoothed and would still lag here.
  EXPECT_FLOAT_EQ(cannon->Aim(), -90 + 3 * CannonController::kKeyAimStep);
  EXPECT_EQ(cannon->launchSpeed(), 8.f) << "the preview shows the shot the key fires";
  // Half a degree short of the left limit, so the two presses have to stop at it instead of
  // running past.
  cannon->SetAim(-164.5f);
  key("Left");
  key("Left");
  EXPECT_FLOAT_EQ(cannon->Aim(), CannonController::kMinAim);

  // Under an open panel's veil the keys leave the board alone.
  pd::GameObject& ui = b.e.create("canvas");
  ui.add<pd::Canvas>();
  pd::GameObject& panel = ui.createChild("panel");
  panel.add<pd::RectTransform>().anchorAt({0.5f, 0.5f}, {200, 200});
  panel.add<pd::Veil>();
  key("Right");
  key("Space");
  EXPECT_FLOAT_EQ(cannon->Aim(), CannonController::kMinAim);
  EXPECT_TRUE(balls().empty());

  // Hiding the panel is enough to give the keys back; the Space that did nothing a moment ago now
  // fires.
  panel.setActive(false);
  cannon->SetAim(-60);
  key("Space");
  ASSERT_EQ(balls().size(), 1u);
  const Vec2 v = balls()[0]->get<pd::RigidBody>()->velocity();
  EXPECT_NEAR(v.x, 4.f, 1e-3);
  EXPECT_NEAR(v.y, -8 * std::sqrt(3.f) / 2, 1e-3);
  EXPECT_EQ(b.sounds(), std::vector<int>{45});
  key("Space");
  EXPECT_EQ(balls().size(), 1u) << "one ball until the shot ends, as with a tap";
}

TEST_F(CannonTest, ReleaseOverAButtonNeitherFiresNorMovesThePreview) {
  pd::GameObject& ui = b.e.create("canvas");
  ui.add<pd::Canvas>();
  pd::GameObject& button = ui.createChild("button");
  button.add<pd::RectTransform>().anchorAt({0.5f, 0.5f}, {200, 200});
  button.add<pd::Image>();
  button.add<pd::Button>();
  // The middle of a screen 540 by 960, where the button is anchored.
  const Vec2 centre{270, 480};

  touch(InputEvent::Kind::TouchDown, centre);
  const Vec2 before = cannon->trajectoryPoints()[10]->position();
  // The aim changes between press and release, so a release that redrew the preview would move dot
  // 10 and be noticed.
  cannon->SetAim(-30);
  touch(InputEvent::Kind::TouchUp, centre);
  EXPECT_TRUE(balls().empty());
  EXPECT_EQ(cannon->trajectoryPoints()[10]->position(), before);
}

// The match runs on behind its panels: a drag on a slider or a swipe through the help slides,
// even one that ends off the panel, must neither turn the cannon nor fire.
TEST_F(CannonTest, ATouchThatBeganOnASliderOrAPanelNeitherAimsNorFires) {
  pd::GameObject& ui = b.e.create("canvas");
  ui.add<pd::Canvas>();
  pd::GameObject& slider = ui.createChild("slider");
  slider.add<pd::RectTransform>().anchorAt({0.5f, 0.7f}, {300, 40});
  slider.add<pd::Slider>();
  pd::GameObject& panel = ui.createChild("panel");
  panel.add<pd::RectTransform>().anchorAt({0.5f, 0.3f}, {300, 200});
  panel.add<pd::Image>();
  panel.add<pd::PointerShield>();
  // Anchors count from the bottom and touches from the top: the slider at 0.7 is centred on y =
  // 288, the panel at 0.3 on y = 672. The starts at 280 and 680 lie on them, and the drags end 150
  // pixels lower, off both.
  for (Vec2 start : {Vec2{200, 280}, Vec2{200, 680}}) {
    const float aim = cannon->Aim();
    touch(InputEvent::Kind::TouchDown, start);
    touch(InputEvent::Kind::TouchMove, start + Vec2{120, 0});
    touch(InputEvent::Kind::TouchMove, start + Vec2{120, 150});
    touch(InputEvent::Kind::TouchUp, start + Vec2{120, 150});
    // A turn is applied over several frames, so a wrongly accepted drag gets time to show in the
    // aim.
    pdtest::runFrames(b.e, 10);
    EXPECT_EQ(cannon->Aim(), aim) << start.y;
    tap(start);
    EXPECT_TRUE(balls().empty()) << start.y;
  }
  // Both pieces span x from 120 to 420, so x = 100 is clear of them.
  tap({100, 480});
  EXPECT_EQ(balls().size(), 1u) << "beside them the board still fires";
}

// From -20 a turn of 200 needs only 5 degrees to reach -15. The other 195 must be dropped, or a
// later turn back would first have to use them up and the cannon would seem stuck.
TEST_F(CannonTest, AimStopsAtItsLimitsAndSpendsThePendingTurn) {
  struct Case {
    float from, turn, limit;
  } cases[] = {{-20, 200, -15}, {-160, -200, -165}, {-30, 60, -15}, {-150, -60, -165}};
  for (const Case& c : cases) {
    cannon->SetAim(c.from);
    cannon->RotateCannon(c.turn);
    pdtest::runFrames(b.e, 30);
    EXPECT_NEAR(cannon->Aim(), c.limit, 1e-3) << c.from << " turned " << c.turn;
    EXPECT_LE(std::abs(cannon->pendingRotation()), 0.001f);
    // Nothing is left to unwind: a turn back moves the cannon in the very next frame.
    cannon->RotateCannon(c.turn > 0 ? -5.f : 5.f);
    pdtest::runFrames(b.e, 1);
    // The turn back is 5 degrees, of which the first frame applies about 4.2, well over the 1
    // asked for.
    EXPECT_GT(std::abs(cannon->Aim() - c.limit), 1.f);
  }
}

TEST_F(CannonTest, SmoothingAppliesAShareOfThePendingTurnAndNeverMore) {
  // At 60 frames a second a frame applies 5/6 of the pending turn; a slow frame, where that
  // share would exceed the whole, applies the turn exactly instead of swinging past it.
  struct Case {
    // Of 12 degrees an ordinary frame applies 12 * 5/6 = 10. A frame of 0.05 s is three times as
    // long; a share grown in step would be 2.5, a turn of 30 degrees.
    float dt, firstStep;
  } cases[] = {{pdtest::kFrame, 10}, {0.05f, 12}};
  for (const Case& c : cases) {
    cannon->SetAim(-90);
    cannon->RotateCannon(12);
    b.e.frame({}, c.dt);
    EXPECT_NEAR(cannon->Aim(), -90 + c.firstStep, 1e-3) << "frame time " << c.dt;
    // Each ordinary frame leaves a sixth of the rest: 12, 2, 0.33 and so on, so 200 frames are
    // ample for the turn to settle.
    pdtest::runFrames(b.e, 200, c.dt);
    EXPECT_NEAR(cannon->Aim(), -78, 1e-3) << "frame time " << c.dt;
    EXPECT_LE(std::abs(cannon->pendingRotation()), 0.001f);
  }
}

TEST_F(CannonTest, MultiballsShareOneSpeedFactorAndFanOutUpwards) {
  tap({270, 600});
  ASSERT_EQ(cannon->launchSpeed(), 8.f);
  // The platform's value is drawn even for no balls, keeping the seeded sequence in step.
  const int draws = b.count("platform", {{"op", "random"}});
  cannon->CreateMultiballs(0);
  EXPECT_EQ(b.count("platform", {{"op", "random"}}), draws + 1);
  EXPECT_EQ(CannonController::ballsInScene, 1);
  cannon->CreateMultiballs(4);
  EXPECT_EQ(CannonController::ballsInScene, 5);
  std::vector<Vec2> v;
  // The ball from the tap is still in play under the same tag, so the name prefix picks out the
  // new ones.
  for (pd::GameObject* o : balls())
    if (o->name().rfind("Multiball-", 0) == 0) v.push_back(o->get<pd::RigidBody>()->velocity());
  ASSERT_EQ(v.size(), 4u);
  // The second ball goes straight up, so its y is the shared speed: 8 times one factor from 3 up
  // to, but not including, 7.
  const float speed = v[1].y;
  EXPECT_GE(speed, 8 * 3.f);
  EXPECT_LT(speed, 8 * 7.f);
  // The first and third balls leave at 45 degrees to the left and right. With a factor of 5 the
  // speed is 40 and each of their components 28.3.
  const float d = speed / std::sqrt(2.f);
  EXPECT_NEAR(v[0].x, -d, 1e-3);
  EXPECT_NEAR(v[0].y, d, 1e-3);
  EXPECT_EQ(v[1].x, 0.f);
  EXPECT_NEAR(v[2].x, d, 1e-3);
  EXPECT_NEAR(v[2].y, d, 1e-3);
  EXPECT_EQ(v[3], Vec2{}) << "a fourth ball starts at rest";
}

TEST_F(CannonTest, LastBallOutOfPlayEndsTheMatchOnlyWithAnEmptyStock) {
  // The larger stock has to come first: the second pass sets isGameFinished, and nothing here
  // clears it again.
  for (int stock : {2, 1}) {
    GameManager::currentBalls = stock;
    tap({270, 600});
    ASSERT_EQ(balls().size(), 1u);
    EXPECT_FALSE(CannonController::canShoot);
    b.e.remove(*balls()[0]);
    cannon->UpdateBallsInScene(-1);
    // The gate opens even when the stock is empty; it is isGameFinished that tells the two cases
    // apart.
    EXPECT_TRUE(CannonController::canShoot);
    EXPECT_EQ(GameManager::isGameFinished, stock == 1) << "stock before the shot: " << stock;
    pdtest::runFrames(b.e, 1);
  }
}

TEST_F(CannonTest, PreviewIsHiddenOnceTheMatchIsOverAndStaysHidden) {
  // The touch is never released, so from here on only the end of the match can hide the dots.
  touch(InputEvent::Kind::TouchDown, {270, 600});
  pdtest::runFrames(b.e, 2);
  const auto& dots = cannon->trajectoryPoints();
  ASSERT_FALSE(dots.empty());
  EXPECT_TRUE(dots[0]->activeSelf()) << "a held touch shows the preview";
  GameManager::isGameFinished = true;
  pdtest::runFrames(b.e, 1);
  cannon->PerformBlindShoot();  // the fever turns the cannon; the preview must not follow
  pdtest::runFrames(b.e, 3);
  for (pd::GameObject* d : dots) EXPECT_FALSE(d->activeSelf()) << d->name();
}

TEST_F(CannonTest, BlindShotIsGlowingFastAndLeavesTheGateAlone) {
  // An ordinary shot is played and counted out first, so the gate is known to be open before the
  // blind shot.
  tap({270, 600});
  b.e.remove(*balls()[0]);
  cannon->UpdateBallsInScene(-1);
  pdtest::runFrames(b.e, 1);
  GameManager::isGameFinished = true;
  const size_t soundsBefore = b.sounds().size();
  cannon->PerformBlindShoot();
  ASSERT_EQ(balls().size(), 1u);
  pd::GameObject& ball = *balls()[0];
  EXPECT_TRUE(ball.findChild("glowGroup")->activeSelf());
  const Vec2 v = ball.get<pd::RigidBody>()->velocity();
  // The bounds are 1.5 and 3 times the ordinary launch speed of 8.
  EXPECT_GE(v.length(), 12.f);
  EXPECT_LT(v.length(), 24.f);
  EXPECT_GE(cannon->Aim(), -165.f);
  EXPECT_LT(cannon->Aim(), -15.f);
  // Both angles lie between -165 and -15, far from the jump of atan2 at 180, so they can be
  // compared directly.
  EXPECT_NEAR(std::atan2(v.y, v.x) * 180 / std::numbers::pi_v<float>, cannon->Aim(), 1e-3)
      << "the ball leaves along the new aim";
  EXPECT_EQ(b.sounds().size(), soundsBefore) << "a blind shot is silent";
  EXPECT_EQ(b.pulses("medium"), 1);
  // The blind ball is still in play here, yet unlike a player's shot it has not closed the gate.
  EXPECT_TRUE(CannonController::canShoot);
}

TEST_F(CannonTest, ScriptAimSetsTheAngleAndRefusesBadInput) {
  const auto* aim = b.e.automation().find("aim");
  ASSERT_NE(aim, nullptr);
  EXPECT_EQ((*aim)({"-120"}), "");
  EXPECT_NEAR(cannon->Aim(), -120, 1e-4);
  // A number outside the range is accepted and clamped, while text that is not a plain number is
  // refused with a message.
  EXPECT_EQ((*aim)({"-180"}), "");
  EXPECT_NEAR(cannon->Aim(), -165, 1e-4) << "past the left limit stops at it";
  EXPECT_EQ((*aim)({"10"}), "");
  EXPECT_NEAR(cannon->Aim(), -15, 1e-4);
  EXPECT_EQ((*aim)({"left"}), "'left' is not an angle in degrees");  // the engine names the command
  // The C library's strtof would read all of these as numbers, so the command has to be stricter
  // than that.
  for (const char* unlike : {"0x10", "+5", "inf", " 5"})
    EXPECT_NE((*aim)({unlike}), "") << "the script refuses it";
  EXPECT_NE((*aim)({}), "");
  // The aim is still that of the last accepted command, so a refused one changes nothing.
  EXPECT_NEAR(cannon->Aim(), -15, 1e-4);
}

}  // namespace

namespace {

TEST_F(CannonTest, PreviewEndsAtTheFirstDotThatOverlapsSomething) {
  pd::GameObject& level = b.e.create("Level");
  cannon->SetAim(-90);
  // The touch stays down to the end of the test, which keeps the preview on show while the peg
  // comes and goes.
  touch(InputEvent::Kind::TouchDown, {270, 600});
  pdtest::runFrames(b.e, 3);
  const auto& dots = cannon->trajectoryPoints();
  // Straight down at 8 units per second: dot 20 is about 2.8 units below the muzzle.
  const pd::Vec2 at = dots[20]->position();
  // The peg is centred on dot 20 itself, taken from the live preview, so the test need not work
  // out the path.
  addPeg(level, {at.x, at.y, PegTypes::Normal});
  level.child(0)->get<PegController>()->RunIntroAnimation(0);
  pdtest::runFrames(b.e, 30);
  std::vector<bool> drawn;
  for (pd::GameObject* d : dots) drawn.push_back(d->get<TrajectoryPoint>()->renderer()->enabled());
  // Dots past the peg are hidden too, though they no longer touch it: the line stops for good at
  // the first overlap.
  for (int i = 0; i < int(drawn.size()); ++i) EXPECT_EQ(drawn[i], i < 20) << "dot " << i;
  // The drawn dots spread over the gradient from its start, whatever their number.
  for (int k = 0; k < 20; ++k) {
    // The divisor is the number of dots drawn, not of all dots: dot 10 takes the colour at 0.5 and
    // dot 19, the last, at 0.95.
    EXPECT_TRUE(dots[k]->get<pd::SpriteRenderer>()->color == cannon->helperGradient.evaluate(k / 20.f))
        << "dot " << k;
  }

  // Once the peg is gone the line is whole again.
  b.e.remove(*level.child(0));
  pdtest::runFrames(b.e, 2);
  for (pd::GameObject* d : dots) EXPECT_TRUE(d->get<TrajectoryPoint>()->renderer()->enabled());
}

}  // namespace
