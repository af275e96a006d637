// The game scene: the board (walls, ground, cannon, baskets, the level chosen at start), the
// match interface (clock, balls, score, mission, touch-chain bar, booster bar, buttons), the
// panels and the feedback messages. Objects are named after the fields that refer to them.
#include <fmt/format.h>

#include "audio/audio_setup.h"
#include "audio/settings_panel_controller.h"
#include "boosters/boosters_controller.h"
#include "core/feedback_items.h"
#include "core/tags.h"
#include "match/dynamic_feedback.h"
#include "match/feedback_controller.h"
#include "match/game_manager.h"
#include "match/level_file.h"
#include "physics/ball_controller.h"
#include "physics/camera_controller.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/named_methods.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/shapes.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "scenes/board_pieces.h"
#include "scenes/booster_bar.h"
#include "scenes/close_up_frame.h"
#include "scenes/countdown_display.h"
#include "scenes/end_of_match_view.h"
#include "scenes/game_content.h"
#include "scenes/gameover_panel_view.h"
#include "scenes/help_panel.h"
#include "scenes/scene_builders.h"
#include "scenes/settings_panel.h"
#include "scenes/ui_kit.h"
#include "ui/orvel_particle_manager.h"

namespace pegdrop {

using pd::Vec2;

namespace {

// The camera shows 10 world units of height over the board's 9:16 frame, the match interface's
// canvas is laid out in the same frame: 96 canvas units a world unit, y = 0 at its middle.
constexpr float kCameraHalfHeight = kViewHalfHeight;
constexpr float kFrameAspect = pd::kReferenceResolution.x / pd::kReferenceResolution.y;
constexpr float kUnitsPerWorld = pd::kReferenceResolution.y / (2 * kCameraHalfHeight);
/// Canvas units from the frame's top down to a world height.
constexpr float fromTop(float worldY) {
  return (kCameraHalfHeight - worldY) * kUnitsPerWorld;
}
// The bars under the top strip rest this far above the peg area.
constexpr float kHudGap = 4;

constexpr float kGroundY = -5.f;
// The walls rise to a ceiling far out of sight, so no ball can leave the board. The fastest
// ball (the speed cap, straight up) from the top of the highest bumper turns well below it; a
// bumper's stronger throw lasts only until the cap trims it in the next step.
constexpr float kCeilingY = 10.f;
constexpr float kHighestApex = kBoardMaxY + BallController::kMaxVelocity * BallController::kMaxVelocity /
                                                (2 * -pd::PhysicsWorld::kDefaultGravity.y);
static_assert(kCeilingY > kHighestApex + 1);

// The words of the eight feedback items, by number.
constexpr const char* kFeedbackWords[8] = {"10 seconds left!", "+15 seconds!", "Double score!",
                                           "Great shot!",      "Multiball!",   "Bigger basket!",
                                           "Time's up!",       "Extra ball!"};

// Heights above the screen's middle, in canvas units: the top line of the items and the
// pitch of the slots under it, then the extra ball's line and the banner's, under the slots.
constexpr float kItemLineY = 150, kItemPitch = 56, kExtraBallLineY = -140, kBannerLineY = -225;
// More items are never up together: one of the clock's two, the three boosters dealt, one spare.
constexpr int kItemSlots = 5;

void buildBoardFrame(pd::Engine& e) {
  pd::GameObject& walls = e.create("Walls");
  for (float side : {-1.f, 1.f}) {
    pd::GameObject& w = walls.createChild(side < 0 ? "leftWall" : "rightWall");
    w.add<pd::EdgeShape>(Vec2{side * kWallX, kGroundY}, Vec2{side * kWallX, kCeilingY});
    pd::GameObject& look = w.createChild("look");
    look.setLocalPosition({side * (kWallX + 0.01f), 0});
    look.add<pd::SpriteRenderer>(pd::Sprite{pd::SpriteShape::Rect}, Vec2{0.03f, 10.f},
                                 pd::Color::hex(0x5b6fd6, 0.55f))
        .sortOrder = -5;
  }
  pd::GameObject& ground = e.create("Ground");
  ground.setTag(tags::kGround);
  ground.add<pd::EdgeShape>(Vec2{-kWallX - 1, kGroundY}, Vec2{kWallX + 1, kGroundY});
  walls.createChild("ceiling").add<pd::EdgeShape>(Vec2{-kWallX, kCeilingY}, Vec2{kWallX, kCeilingY});
}

// Top strip: clock and balls on the left, score and mission on the right, the buttons beside
// the cannon; under it, the touch-chain bar and the booster bar.
void buildHud(pd::GameObject& ui, GameManager& gm, BoostersController& boosters) {
  pd::GameObject& strip = kit::element(ui, "topStrip", {0.5f, 1}, {540, 96}, {0, -48});
  // Two halves, so the cannon between them stays in sight.
  for (float side : {-1.f, 1.f}) {
    pd::Image& half =
        kit::image(strip, side < 0 ? "stripLeft" : "stripRight", pd::Color::hex(0x0a0f2c, 0.85f),
                   {side < 0 ? 0.f : 1.f, 0.5f}, {218, 96}, {-side * 109, 0});
    half.sprite = pd::Sprite{pd::SpriteShape::RoundedRect, pd::Finish::Flat, 0.25f, 0.2f};
    half.raycastTarget = false;
  }

  gm.gameTimerUI = &kit::text(strip, "gameTimerUI", "01:30", 38, {0, 0.5f}, {150, 42}, {80, 20});
  pd::Image& ballIcon =
      kit::image(strip, "ballIcon", pd::Color::hex(0xe8eef8), {0, 0.5f}, {24, 24}, {40, -22});
  ballIcon.sprite = pd::Sprite{pd::SpriteShape::Circle, pd::Finish::Shaded};
  gm.remainingBallsUI = &kit::text(strip, "remainingBallsUI", "6", 30, {0, 0.5f}, {80, 40}, {100, -22},
                                   kit::kWhite, pd::TextAlign::Left);

  // Between the quit button and the screen's edge; a long score shrinks rather than spill.
  gm.scoreUI = &kit::text(strip, "scoreUI", "0", 36, {1, 0.5f}, {138, 44}, {-80, 20}, kit::kGold,
                          pd::TextAlign::Right);
  gm.scoreUI->shrinkToFit = true;
  gm.scoreUI->wrap = false;
  pd::Image& orangeIcon =
      kit::image(strip, "missionIcon", pd::Color::hex(0xff8a1f), {1, 0.5f}, {22, 22}, {-150, -22});
  orangeIcon.sprite = pd::Sprite{pd::SpriteShape::Circle, pd::Finish::Shaded};
  gm.missionUI = &kit::text(strip, "missionUI", "0/0", 30, {1, 0.5f}, {120, 40}, {-70, -22}, kit::kWhite,
                            pd::TextAlign::Right);
  for (pd::Text* t : {gm.gameTimerUI, gm.remainingBallsUI, gm.missionUI}) {
    t->shrinkToFit = true;
    t->wrap = false;
  }

  kit::button(strip, "settingsButton", "⚙", gm, PD_NAME(GameManager, ClickOnSettingsButton), {0.5f, 0.5f},
              {40, 40}, {-95, 22}, kit::kButtonQuiet);
  kit::button(strip, "helpButton", "?", gm, PD_NAME(GameManager, DisplayHelpPanel), {0.5f, 0.5f}, {40, 40},
              {-95, -24}, kit::kButtonQuiet);
  // Going back from the match asks whether to leave it.
  kit::button(strip, "quitButton", "✕", gm, PD_NAME(GameManager, ClickOnQuitButton), {0.5f, 0.5f}, {40, 40},
              {95, 22}, kit::kButtonQuiet)
      .back = true;

  // Both bars stand on one line above the peg area, which the level check keeps clear of pegs.
  const float barsBase = fromTop(kHudBottomY) - kHudGap;
  pd::GameObject& chain = kit::element(ui, "extraBallBarGroup", {0, 1}, {190, 40}, {110, -(barsBase - 20)});
  kit::image(chain, "barBack", pd::Color::hex(0x1a2450, 0.9f), {0.5f, 0.7f}, {180, 14}).raycastTarget = false;
  pd::Image& bar = kit::image(chain, "multitouchBarUI", pd::Color::hex(0x36d9c0), {0.5f, 0.7f}, {180, 14});
  bar.fillMethod = pd::FillMethod::Horizontal;
  bar.raycastTarget = false;
  gm.multitouchBarUI = &bar;
  pd::Text& max = kit::text(chain, "maxLabel", "MAX! +1 ball", 18, {0.5f, 0}, {180, 22}, {0, 2}, kit::kGold);
  kit::animator(max.gameObject());
  gm.maxLabel = &max.gameObject();
  gm.extraBallBarGroup = &chain;

  buildBoosterBar(kit::element(ui, "boosterBar", {1, 1}, {170, 48}, {-95, -(barsBase - 24)}), boosters);
}

void buildPanels(pd::GameObject& ui, GameManager& gm) {
  buildFeverBanner(ui, gm);

  pd::GameObject& countdown = kit::panel(ui, "countdownPanel", {300, 220}, "Get ready!");
  auto& count = countdown.add<CountdownDisplay>();
  count.label = &kit::text(countdown, "count", "3", 96, {0.5f, 0.5f}, {200, 120}, {0, -24}, kit::kWhite);
  gm.countdownPanel = &countdown;

  buildOutroPanels(ui, gm);
  // Places that never cover each other: the clock's and boosters' items in slots under a top
  // line clear of the fever banner (a time-up's item can meet it), the extra ball under them
  // (often at a shot's end), and under that the round-score banner half a second later.
  for (int k = 0; k < kItemSlots; ++k)
    gm.feedback->itemSlots.push_back({0, kItemLineY - kItemPitch * float(k)});
  for (int i = 0; i < 8; ++i) {
    const bool extraBall = i == feedback::kExtraBall;
    pd::Text& t = kit::text(ui, fmt::format("availableFeedbacks[{}]", i), kFeedbackWords[i],
                            extraBall ? 44 : 40, {0.5f, 0.5f}, {500, extraBall ? 64 : kItemPitch},
                            {0, extraBall ? kExtraBallLineY : kItemLineY},
                            i == 0 || i == 6 ? pd::Color::hex(0xff6a5a) : kit::kGold);
    t.outlineWidth = 3;
    kit::animator(t.gameObject());
    gm.feedback->availableFeedbacks.push_back(&t.gameObject());
  }

  pd::GameObject& banner =
      kit::element(ui, "dynamicFeedbackPanel", {0.5f, 0.5f}, {460, 80}, {0, kBannerLineY});
  auto& bannerBg = banner.add<pd::Image>();
  bannerBg.raycastTarget = false;
  bannerBg.borderWidth = 1.5f;
  bannerBg.borderColor = kit::kGold.withAlpha(0.7f);
  kit::animator(banner);
  auto& messages = banner.add<DynamicFeedback>();
  messages.feedbackBg = &bannerBg;
  messages.feedbackText = &kit::text(banner, "feedbackText", "", 30, {0.5f, 0.5f}, {440, 70});
  const pd::Sprite pill{pd::SpriteShape::RoundedRect, pd::Finish::Flat, 0.25f, 0.5f};
  for (unsigned rgb : {0x1b2a6bu, 0x168f80u, 0xc23c80u, 0x239a4cu, 0x7d3fc0u, 0xd86a12u, 0xb8324au})
    messages.availablePanelBgs.push_back({pill, pd::Color::hex(rgb, 0.92f)});
  messages.availablePanelBgs.push_back({pill, kit::kPanel});  // the match messages
  gm.feedback->dynamicFeedbackPanel = &messages;
  banner.setActive(false);

  // The panels over the messages: an open panel is read alone.
  gm.settingsPanel = &buildSettingsPanel(ui, true).gameObject();
  kit::button(*gm.settingsPanel, "closeButton", "Close", gm, PD_NAME(GameManager, ClickOnCloseSettingsPanel),
              {0.5f, 0}, {200, 64}, {0, 56}, kit::kButtonQuiet)
      .back = true;
  gm.helpPanel = &buildHelpPanel(ui);

  gm.QuitPanel = &kit::modal(kit::panel(ui, "QuitPanel", {420, 300}, "Leave the match?"));
  kit::text(*gm.QuitPanel, "body", "The match ends now and your score so far goes to the tournament.", 22,
            {0.5f, 0.5f}, {360, 64}, {0, 18});
  kit::button(*gm.QuitPanel, "confirmButton", "Leave", gm, PD_NAME(GameManager, ClickOnConfirmQuitButton),
              {0.5f, 0}, {170, 64}, {-95, 60}, pd::Color::hex(0xd9455f));
  kit::button(*gm.QuitPanel, "cancelButton", "Stay", gm, PD_NAME(GameManager, ClickOnCancelQuitButton),
              {0.5f, 0}, {170, 64}, {95, 60})
      .back = true;

  // The last screen is drawn over everything, panels the player left open included.
  buildGameoverPanel(ui, gm);
}

}  // namespace

void buildGameScene(pd::Engine& e, const LevelChoice& levels) {
  pd::GameObject& cam = e.create("Main Camera");
  auto& camera = cam.add<pd::Camera>();
  camera.orthographicSize = kCameraHalfHeight;
  camera.frameAspect = kFrameAspect;
  cam.add<CameraController>();

  AddSfxPlayer(e.create("SfxPlayer"));
  auto& particles = e.create("OrvelParticleManager").add<OrvelParticleManager>();
  particles.availableParticles = particleTemplates();
  particles.scoreGfx = scoreGfxTemplate();
  buildBoardFrame(e);

  // GameManager is made before the booster bar, so its level draw takes the platform's
  // first random value of the match and the booster deal the next three.
  auto& gm = e.create("GameManager").add<GameManager>();
  gm.feedback = &gm.gameObject().add<FeedbackController>();
  auto& boosters = e.create("BoostersController").add<BoostersController>();

  gm.availableLevels = levels.available;
  gm.debugLevel = levels.debug;
  gm.useDebugLevel = bool(levels.debug);

  buildCannon(e);
  gm.mainBasket = &buildMainBasket(e);
  gm.finalPrizeBasketsGroup = &buildPrizeBaskets(e);

  buildCloseUpFrame(e);
  pd::GameObject& ui = kit::canvas(e, "MatchCanvas");
  ui.get<pd::Canvas>()->letterbox = true;
  buildHud(ui, gm, boosters);
  buildBoosterEffects(e, boosters, gm);
  pd::GameObject& overlay = kit::canvas(e, "OverlayCanvas", 10);
  buildPanels(overlay, gm);
}

}  // namespace pegdrop
