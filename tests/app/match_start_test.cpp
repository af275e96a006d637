#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/game_run.h"
#include "common/temp_dir.h"
#include "common/trace_events.h"
#include "core/feedback_items.h"
#include "match/dynamic_feedback.h"
#include "match/feedback_controller.h"
#include "match/game_manager.h"
#include "match/level_file.h"
#include "platform/render/camera.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

using namespace pegdrop;

namespace {

using pdtest::GameRun;

bool overlap(pd::Rect a, pd::Rect b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// A match from the menu: play, the platform hands over, the set-up and the countdown.
struct MatchStart : ::testing::Test {
  GameRun run{11};
  void SetUp() override {
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.until("Menu"));
    ASSERT_TRUE(run.engine.service<pd::Tournament>()->launch());
    run.frames(1);
    ASSERT_TRUE(run.engine.service<pd::Tournament>()->beginMatch());
    ASSERT_TRUE(run.until("Game", 1));
    run.frames(1);  // the scene starts
  }
  std::string text(const char* object) {
    pd::GameObject* o = run.engine.find(object);
    return o && o->get<pd::Text>() ? o->get<pd::Text>()->text() : "<missing>";
  }
};

TEST_F(MatchStart, SetUpShowsTheMissionAndBallsAndPlayStartsAfterTheCountdown) {
  EXPECT_FALSE(GameManager::isGameStarted);
  EXPECT_EQ(text("missionUI"), fmt::format("0/{}", GameManager::totalOrangePegsInLevel));
  EXPECT_EQ(text("remainingBallsUI"), "6");
  EXPECT_EQ(text("gameTimerUI"), "01:30");
  EXPECT_GE(GameManager::totalPegsInLevel, 60);
  EXPECT_TRUE(run.engine.log().contains(fmt::format("totalPegsInLevel: {} / totalOrangePegsInLevel: {}",
                                                    GameManager::totalPegsInLevel,
                                                    GameManager::totalOrangePegsInLevel)));
  ASSERT_NE(run.engine.find("countdownPanel"), nullptr);
  run.seconds(2.7);
  EXPECT_FALSE(GameManager::isGameStarted);
  run.seconds(0.1);
  EXPECT_TRUE(GameManager::isGameStarted);
  EXPECT_EQ(run.engine.find("countdownPanel"), nullptr) << "hidden when play begins";
}

TEST_F(MatchStart, PegsPopInFifteenMillisecondsApart) {
  std::vector<double> times;
  run.seconds(2);
  for (const pdtest::TraceEvent& e :
       pdtest::where(pdtest::parseTrace(run.engine.trace().linesOf("anim")), {{"state", "IntroDisplay"}}))
    times.push_back(e["time"].get<double>());
  ASSERT_EQ(int(times.size()), GameManager::totalPegsInLevel);
  double span = times.back() - times.front();
  EXPECT_NEAR(span, (GameManager::totalPegsInLevel - 1) * 0.015, 1.0 / 60 + 1e-6);
}

// Messages that often come together never cover each other: the extra ball (a basket catch is
// a shot's end) with the round-score banner half a second later, or with a booster's or the
// clock's item; nor does the fever banner hide an item still up when the fever begins.
TEST_F(MatchStart, MessagesShownTogetherDoNotOverlap) {
  const FeedbackController& messages = *GameManager::instance->feedback;
  ASSERT_EQ(messages.availableFeedbacks.size(), 8u);
  const pd::Rect banner = pd::screenRect(messages.dynamicFeedbackPanel->gameObject());
  const pd::Rect extraBall = pd::screenRect(*messages.availableFeedbacks[7]);
  const pd::Rect fever = pd::screenRect(*GameManager::instance->extremeFeverPanel);
  EXPECT_FALSE(overlap(extraBall, banner));
  EXPECT_FALSE(overlap(extraBall, fever));
  // Items up together take the slots in turn; every slot stays clear of the others and of the
  // fixed places, whichever item stands in it.
  std::vector<pd::Rect> slots;
  for (int i : {feedback::kBiggerBasket, feedback::kDoubleScore, feedback::kExtraTime, feedback::kLowTime,
                feedback::kMultiball}) {
    GameManager::instance->DisplayFeedback(i);
    run.frames(1);
    slots.push_back(pd::screenRect(*messages.availableFeedbacks[i]));
  }
  for (size_t k = 0; k < slots.size(); ++k) {
    SCOPED_TRACE(fmt::format("slot {}", k));
    EXPECT_FALSE(overlap(slots[k], banner));
    EXPECT_FALSE(overlap(slots[k], extraBall));
    EXPECT_FALSE(overlap(slots[k], fever));
    for (size_t j = 0; j < k; ++j) EXPECT_FALSE(overlap(slots[k], slots[j])) << "slot " << j;
    if (k > 0) {
      EXPECT_LT(slots[k - 1].max.y, slots[k].max.y + 1) << "each under the one before";
    }
  }
}

// A slot is held from an item's request until it is hidden, 3 s later, and then serves the next
// request; an item asked for again while up stays where it is.
TEST_F(MatchStart, AnItemKeepsItsSlotUntilHiddenAndThenFreesIt) {
  const FeedbackController& messages = *GameManager::instance->feedback;
  auto place = [&](int i) { return messages.availableFeedbacks[i]->localPosition(); };
  GameManager::instance->DisplayFeedback(feedback::kDoubleScore);
  run.seconds(1);
  GameManager::instance->DisplayFeedback(feedback::kBiggerBasket);
  run.frames(1);
  const pd::Vec2 first = place(feedback::kDoubleScore), second = place(feedback::kBiggerBasket);
  EXPECT_GT(first.y, second.y);
  GameManager::instance->DisplayFeedback(feedback::kDoubleScore);  // dropped: already up
  EXPECT_EQ(place(feedback::kDoubleScore), first);
  run.seconds(2.1);  // the first item is hidden, the second still up
  ASSERT_FALSE(messages.availableFeedbacks[feedback::kDoubleScore]->activeSelf());
  ASSERT_TRUE(messages.availableFeedbacks[feedback::kBiggerBasket]->activeSelf());
  GameManager::instance->DisplayFeedback(feedback::kMultiball);
  EXPECT_EQ(place(feedback::kMultiball), first) << "the top slot is free again";
  EXPECT_EQ(place(feedback::kBiggerBasket), second) << "an item up never moves";
}

TEST(MatchLevelOption, BrokenLevelFileRefusesToStartWithItsName) {
  pdtest::TempDir dir;
  auto file = dir.path() / "broken-level.json";
  std::ofstream(file) << R"({"name": "x", "pegs": [{"x": 9, "y": 0, "kind": "Normal"}]})";
  GameRun run;
  run.options.level = file.string();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(run.start());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(file.string()), std::string::npos) << err;
  std::filesystem::remove(file);
}

// The match interface belongs to the board: at any window shape it lies inside the board's frame,
// and the bars under the top strip stay above the peg area.
TEST(MatchLayout, InterfaceSitsInTheBoardsFrameAboveThePegs) {
  for (auto [w, h] : {std::pair{960, 540}, {600, 800}, {540, 960}, {400, 960}}) {
    SCOPED_TRACE(fmt::format("{}x{}", w, h));
    GameRun run{11};
    run.options.windowWidth = w;
    run.options.windowHeight = h;
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.until("Menu"));
    ASSERT_TRUE(run.engine.service<pd::Tournament>()->launch());
    run.frames(1);
    ASSERT_TRUE(run.engine.service<pd::Tournament>()->beginMatch());
    ASSERT_TRUE(run.until("Game", 1));
    run.frames(1);

    const pd::Camera* cam = pd::Camera::main(run.engine);
    ASSERT_NE(cam, nullptr);
    const pd::Vec2 topLeft = cam->worldToScreen({-2.8125f, 5}),
                   bottomRight = cam->worldToScreen({2.8125f, -5});
    EXPECT_GE(topLeft.x, -0.5f) << "the board's frame shows whole";
    EXPECT_LE(bottomRight.x, float(w) + 0.5f);
    const float pegAreaTop = cam->worldToScreen({0, kHudBottomY}).y;

    pd::GameObject* canvas = run.engine.find("MatchCanvas");
    ASSERT_NE(canvas, nullptr);
    int checked = 0;
    std::vector<pd::GameObject*> todo{canvas};
    while (!todo.empty()) {
      pd::GameObject* o = todo.back();
      todo.pop_back();
      for (pd::GameObject* c : o->children()) todo.push_back(c);
      if (o == canvas || !o->get<pd::RectTransform>()) continue;
      const pd::Rect r = pd::screenRect(*o);
      EXPECT_GE(r.min.x, topLeft.x - 0.5f) << o->name();
      EXPECT_LE(r.max.x, bottomRight.x + 0.5f) << o->name();
      EXPECT_GE(r.min.y, topLeft.y - 0.5f) << o->name();
      ++checked;
    }
    EXPECT_GE(checked, 15);
    for (const char* bar : {"extraBallBarGroup", "boosterBar", "boosterUnlockFeedback"}) {
      pd::GameObject* o = canvas->findInTree(bar);  // the word is hidden until a release
      ASSERT_NE(o, nullptr) << bar;
      EXPECT_LE(pd::screenRect(*o).max.y, pegAreaTop) << bar << " reaches down over the pegs";
    }
    // The word of a released booster stands beside the bars, covering neither.
    const pd::Rect unlock = pd::screenRect(*canvas->findInTree("boosterUnlockFeedback"));
    for (const char* bar : {"extraBallBarGroup", "boosterBar"})
      EXPECT_FALSE(overlap(unlock, pd::screenRect(*run.engine.find(bar)))) << bar;
  }
}

}  // namespace

TEST_F(MatchStart, TheBarIsDealtHiddenAndAReleasedButtonIsPressedLikeAnyOther) {
  int dealt = 0;
  for (const pdtest::TraceEvent& e : pdtest::parseTrace(run.engine.trace().linesOf("spawn")))
    dealt += e["object"].get<std::string>().ends_with("Booster");
  EXPECT_EQ(dealt, 3);
  const auto& locate = run.engine.automation().locateButton;
  EXPECT_FALSE(locate("UseThisBooster", 0)) << "dealt buttons are out of reach";

  run.seconds(2.8);
  run.engine.input().setEditor(true);
  using K = pd::InputEvent::Kind;
  run.engine.frame({{K::Key, 0, {}, "B"}}, pdtest::kFrame);
  auto at = locate("UseThisBooster", 0);
  ASSERT_TRUE(at);
  EXPECT_FALSE(locate("UseThisBooster", 1));
  run.engine.frame({{K::MouseMove, 0, *at, {}}, {K::MouseDown, 0, *at, {}}}, pdtest::kFrame);
  run.engine.frame({{K::MouseUp, 0, *at, {}}}, pdtest::kFrame);
  int applied = 0;
  for (const auto& entry : run.engine.log().entries())
    applied += entry.text.find("is activated ==>") != std::string::npos;
  EXPECT_EQ(applied, 1);
}

TEST_F(MatchStart, MultiballBeforeTheFirstShotSaysWhyOnTheBanner) {
  run.seconds(2.8);
  run.engine.input().setEditor(true);
  run.engine.frame({{pd::InputEvent::Kind::Key, 0, {}, "1"}}, pdtest::kFrame);
  EXPECT_TRUE(run.engine.log().contains("There's no ball available in the scene!"));
  int banner = 0;
  for (const pdtest::TraceEvent& e : pdtest::parseTrace(run.engine.trace().linesOf("text")))
    banner += e["text"].get<std::string>().find("Only usable after the ball is shot") != std::string::npos;
  EXPECT_EQ(banner, 1);
}
