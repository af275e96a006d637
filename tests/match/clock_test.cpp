/*
 * Steps a match clock by hand and checks its display, its low-time alert, its time-up and the
 * editor keys that act on the match. The match state is static, so a test builds a board, writes
 * the state it wants and then steps frames of known length. Sounds and haptic pulses are counted
 * over the whole trace of that board, so a count of 1 also shows that nothing repeated.
 */
#include <gtest/gtest.h>

#include "common/board.h"
#include "common/frames.h"
#include "match/game_manager.h"
#include "platform/ui/widgets.h"

using namespace pegdrop;

namespace {

// A board whose match has a clock display and the eight feedback items.
struct Clock : pdtest::Board {
  pd::Text* display = nullptr;
  Clock() {
    display = &e.create("gameTimerUI").add<pd::Text>();
    gm->gameTimerUI = display;
    // Hidden at the start, so an item found shown was put up by the match: the tests look at 0 for
    // the alert, 6 for the time-up and 7 for the editor's E key.
    for (int i = 0; i < 8; ++i) {
      gm->feedback->availableFeedbacks.push_back(&e.create("feedback"));
      gm->feedback->availableFeedbacks.back()->setActive(false);
    }
  }
  /// One frame of exactly dt seconds of game time.
  void step(float dt = 0.25f, std::vector<pd::InputEvent> input = {}) { e.frame(input, dt); }
  bool shown(int item) { return gm->feedback->availableFeedbacks[item]->activeSelf(); }
  int sound(int id) { return count("sfx", {{"id", id}}); }
};

TEST(ClockFormat, MinutesAndSecondsTwoDigitsEach) {
  // Fractions are cut, not rounded: 59.99 gives 00:59 and 0.4 gives 00:00.
  const std::pair<float, const char*> cases[] = {{90, "01:30"},    {60, "01:00"},   {59.99f, "00:59"},
                                                 {10.5f, "00:10"}, {0.4f, "00:00"}, {605, "10:05"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(GameManager::FormatClock(seconds), text) << seconds;
}

TEST(MatchClock, StandsDuringTheCountdown) {
  Clock c;
  pdtest::runSeconds(c.e, 2.75);
  EXPECT_EQ(c.display->text(), "01:30");
  EXPECT_EQ(GameManager::remainingTime, 90.f);
  GameManager::isGameStarted = true;
  pdtest::runSeconds(c.e, 0.5);
  EXPECT_EQ(c.display->text(), "01:29");
}

// One frame of 0.25 s from each start value.
TEST(MatchClock, OneFrameAcrossTheAlertAndTheTimeUp) {
  struct Case {
    float from;
    const char* shows;
    bool alert, timeUp;
  } cases[] = {
      {11.25f, "00:11", false, false}, {11.1f, "00:10", false, false}, {10.25f, "00:10", false, false},
      {10.1f, "00:09", true, false},   {1.45f, "00:01", true, false},  {1.2f, "00:00", true, true},
      {45.f, "00:44", false, false},
  };
  // The time-up comes as soon as less than one second is left: 1.45 - 0.25 = 1.2 plays on, 1.2 -
  // 0.25 = 0.95 ends the match. The alert needs less than 10: 10.25 lands on 10.0 and stays quiet,
  // 10.1 lands on 9.85 and sounds.
  for (const Case& k : cases) {
    Clock c;
    GameManager::isGameStarted = true;
    GameManager::remainingTime = k.from;
    c.step();
    EXPECT_EQ(c.display->text(), k.shows) << k.from;
    EXPECT_EQ(c.shown(0), k.alert) << k.from << ": the alert only below 10.0";
    EXPECT_EQ(c.sound(50), k.alert ? 1 : 0) << k.from;
    EXPECT_EQ(c.pulses("medium"), k.alert ? 1 : 0) << k.from;
    EXPECT_EQ(GameManager::isGameFinished, k.timeUp) << k.from;
    EXPECT_EQ(c.shown(6), k.timeUp) << k.from;
  }
}

TEST(MatchClock, TimeUpStopsAtZeroAndEndsTheMatchHalfASecondLater) {
  Clock c;
  GameManager::isGameStarted = true;
  GameManager::remainingTime = 1.1f;
  c.step();
  // 1.1 - 0.25 leaves 0.85, which the time-up sets to zero.
  EXPECT_EQ(GameManager::remainingTime, 0.f);
  EXPECT_EQ(c.sound(51), 1);
  EXPECT_EQ(c.pulses("heavy"), 1);
  pdtest::runSeconds(c.e, 0.45);
  EXPECT_EQ(c.sound(22), 0) << "the loss comes with Gameover, 0.5 s after the time-up";
  pdtest::runSeconds(c.e, 0.1);
  EXPECT_EQ(c.sound(22), 1);
  EXPECT_EQ(c.sound(51), 1) << "the clock stays over";
}

TEST(MatchClock, OverShowsZerosWhileTheTimeLeftStillScores) {
  Clock c;
  GameManager::isGameStarted = true;
  GameManager::remainingTime = 37.6f;
  GameManager::isGameFinished = true;  // won with time left
  c.step();
  EXPECT_EQ(c.display->text(), "00:00");
  EXPECT_EQ(GameManager::remainingTime, 37.6f);
  // 37 whole seconds at five points make 185; the 0.6 adds nothing.
  EXPECT_EQ(c.gm->GetTimeScore(), 185);
}

TEST(MatchClock, ExtraTimeBringsNoSecondAlert) {
  Clock c;
  GameManager::isGameStarted = true;
  GameManager::remainingTime = 9.9f;
  c.step();
  // The alert has already sounded at 9.65. From 5 the grant leads to 20, and 11 s later the clock
  // is near 9, below 10 for a second time.
  GameManager::remainingTime = 5;
  c.gm->GrantExtraTime(15);
  EXPECT_EQ(GameManager::remainingTime, 20.f);
  pdtest::runSeconds(c.e, 11);
  EXPECT_LT(GameManager::remainingTime, 10.f);
  EXPECT_EQ(c.sound(50), 1);
}

TEST(EditorKeys, OnlyInsideTheEditor) {
  for (bool editor : {false, true}) {
    Clock c;
    c.e.input().setEditor(editor);
    GameManager::isGameStarted = true;
    const auto key = [](const char* k) { return pd::InputEvent{pd::InputEvent::Kind::Key, 0, {}, k}; };
    c.step(0.25f, {key("E")});
    EXPECT_EQ(c.shown(7), editor);
    c.step(0.25f, {key("F")});
    EXPECT_EQ(GameManager::isClearedAllMissionItems, editor);
    EXPECT_EQ(GameManager::isEndedWithFever, editor);
    EXPECT_EQ(GameManager::isGameFinished, editor);
    EXPECT_EQ(c.pulses("heavy"), editor ? 1 : 0);
    EXPECT_EQ(c.sound(8), editor ? 1 : 0) << "a forced win with balls left is a fever finish";
  }
}

}  // namespace
