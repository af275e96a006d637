/*
 * Checks the end-of-match tally: the score lines, the single submission, the automatic or pressed
 * hand-over, and the count-up of the final score. A test builds a Tally, writes the match values
 * into GameManager's static fields, calls show() and then advances the engine by frames or
 * seconds. Outcomes are read from the panel's texts, from the engine's log and from trace lines
 * for sounds and platform operations. The values must be written after the Tally is built, since
 * its constructor clears the remaining time, and before show(). The count-up does not start with
 * the panel; tests start it through AnimateFinalScore().
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/sound_design.h"
#include "common/board.h"
#include "common/frames.h"
#include "common/trace_events.h"
#include "core/sound_numbers.h"
#include "match/game_manager.h"
#include "platform/audio/sound_bank.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/widgets.h"
#include "results/gameover_panel_controller.h"

using namespace pegdrop;

namespace {

// A bare tally panel beside the match of a test board; the match shows it as at the end.
struct Tally : pdtest::Board {
  pd::GameObject* panel = nullptr;
  GameoverPanelController* tally = nullptr;

  Tally() {
    panel = &e.create("gameoverPanel");
    tally = &panel->add<GameoverPanelController>();
    // Addresses of the panel's own pointers, so that the loop below can point each one at a new
    // text object.
    pd::Text** texts[] = {&tally->missionPegsUI,
                          &tally->totalPegsUI,
                          &tally->totalPegsScoreUI,
                          &tally->remainingTimeUI,
                          &tally->remainingTimeScoreUI,
                          &tally->bonusScoreUI,
                          &tally->clearAllMissionItemsScoreUI,
                          &tally->finalScoreUI};
    for (pd::Text** t : texts) *t = &e.create("line", panel).add<pd::Text>();
    tally->autoSubmitProgeressUI = &e.create("bar", panel).add<pd::Image>();
    panel->setActive(false);
    gm->gameoverPanel = panel;
    GameManager::remainingTime = 0;  // a match whose clock ran out: no time score
    platform->journal().open(pd::MatchJournal::kInMemory);
  }
  void show() { gm->DisplayGameoverPanel(); }
  void frames(int n) { pdtest::runFrames(e, n); }
  // Returns the platform trace lines whose "op" equals the argument, in trace order. They stay raw
  // JSON text, so callers parse them again to look at other fields.
  std::vector<std::string> ops(const std::string& op) {
    std::vector<std::string> out;
    for (const std::string& l : e.trace().linesOf("platform"))
      if (pdtest::holds(nlohmann::json::parse(l), {{"op", op}})) out.push_back(l);
    return out;
  }
  static double timeOf(const std::string& line) { return nlohmann::json::parse(line)["time"].get<double>(); }
  // Drops the thousands separators first, because stoi stops at a comma and would read "22,631" as
  // 22. Text that is empty or starts with another character, such as "(37sec)", makes stoi throw,
  // so this suits the score lines only.
  static int number(const pd::Text* t) {
    std::string digits;
    for (char c : t->text())
      if (c != ',') digits += c;
    return std::stoi(digits);
  }
};

TEST(GameoverTally, LinesComeFromTheMatchAndAddUpToTheFinalScore) {
  // The bonus is the part of the match score not explained by pegs: 1234 - 580 = 654. Time counts
  // whole seconds at 5 points each, so 37.6 s shows as 37 and gives 185. Time and clear points
  // come on top of the match score: the second row adds up to 825 + 0 + 22,631 + 1000 = 24,456.
  struct Case {
    int mission, orange, destroyed, pegs;
    float score, time;
    bool cleared;
    const char *missionLine, *pegsLine, *pegScore, *timeLine, *timeScore, *bonus, *clear;
  } cases[] = {
      {12, 15, 40, 120, 1234, 37.6f, false, "12/15", "(40/120)", "580", "(37sec)", "185", "654", "0"},
      {15, 15, 60, 120, 23456, 0.4f, true, "15/15", "(60/120)", "825", "(0sec)", "0", "22,631", "1000"},
      {0, 9, 0, 80, 0, 0, false, "0/9", "(0/80)", "0", "(0sec)", "0", "0", "0"},
  };
  for (const Case& c : cases) {
    Tally t;
    GameManager::destroyedMissionPegs = c.mission;
    GameManager::totalOrangePegsInLevel = c.orange;
    GameManager::totalDestroyedPegs = c.destroyed;
    GameManager::totalPegsInLevel = c.pegs;
    GameManager::gameScore = c.score;
    GameManager::remainingTime = c.time;
    GameManager::isClearedAllMissionItems = c.cleared;
    t.show();
    t.frames(1);
    const GameoverPanelController& p = *t.tally;
    EXPECT_EQ(p.missionPegsUI->text(), c.missionLine);
    EXPECT_EQ(p.totalPegsUI->text(), c.pegsLine);
    EXPECT_EQ(p.totalPegsScoreUI->text(), c.pegScore);
    EXPECT_EQ(p.remainingTimeUI->text(), c.timeLine);
    EXPECT_EQ(p.remainingTimeScoreUI->text(), c.timeScore);
    EXPECT_EQ(p.bonusScoreUI->text(), c.bonus);
    EXPECT_EQ(p.clearAllMissionItemsScoreUI->text(), c.clear);
    // The final line stays at zero until AnimateFinalScore() runs, which this test never calls.
    EXPECT_EQ(p.finalScoreUI->text(), "0");
    const int sum = Tally::number(p.totalPegsScoreUI) + Tally::number(p.remainingTimeScoreUI) +
                    Tally::number(p.bonusScoreUI) + Tally::number(p.clearAllMissionItemsScoreUI);
    EXPECT_EQ(sum, t.gm->GetFinalScore()) << c.missionLine;
  }
}

TEST(GameoverTally, ShownTwiceRefreshesTheLinesAndSubmitsOnce) {
  Tally t;
  GameManager::gameScore = 300;
  t.show();
  t.frames(1);
  ASSERT_EQ(t.ops("submit").size(), 1u);
  EXPECT_TRUE(pdtest::holds(nlohmann::json::parse(t.ops("submit")[0]), {{"score", 300}}));
  t.tally->AnimateFinalScore();
  // Four seconds outlast the count, which takes about 3.2 s.
  pdtest::runSeconds(t.e, 4);
  EXPECT_EQ(t.tally->finalScoreUI->text(), "300");

  t.panel->setActive(false);
  GameManager::gameScore = 450;
  t.show();
  t.frames(1);
  EXPECT_EQ(t.tally->bonusScoreUI->text(), "450");
  EXPECT_EQ(t.tally->finalScoreUI->text(), "0");
  // Runs past the 16 s mark at which an unconfirmed score would be handed over, so an empty result
  // list means something here.
  pdtest::runSeconds(t.e, 20);
  EXPECT_EQ(t.ops("submit").size(), 1u) << "no second submission";
  EXPECT_TRUE(t.ops("results").empty()) << "confirmed: only the player's press hands over";
}

// When the platform answers decides whether the panel hands the score over by itself.
TEST(GameoverSubmission, AnswerTimingDecidesTheAutomaticHandOff) {
  // A failed answer and no answer at all count the same: the score stays unconfirmed, the bar
  // fills and the panel hands over.
  struct Case {
    const char* mode;
    float latency;
    bool barFills, handsOver;
  } cases[] = {
      {"ok", 0.5f, false, false},  // confirmed before 10 s: the bar never starts
      {"ok", 12.f, true, false},   // confirmed while the bar fills: nothing follows
      {"fail:offline", 0.5f, true, true},
      {"none", 0.5f, true, true},
  };
  for (const Case& c : cases) {
    Tally t;
    t.platform->setSubmitMode(*pd::SubmitMode::parse(c.mode));
    t.platform->setLatency(c.latency);
    GameManager::gameScore = 777;
    GameManager::remainingTime = 12.5f;
    t.show();
    // Stops about half a second before the hand-over at 16 s; the one-second run further down
    // crosses it.
    pdtest::runSeconds(t.e, 15.5);
    EXPECT_EQ(t.tally->autoSubmissionProgress() > 0, c.barFills) << c.mode << " " << c.latency;
    EXPECT_TRUE(t.ops("results").empty()) << "not before the bar is full";
    const size_t clicksBefore = size_t(t.count("sfx", {{"id", 1}}));
    pdtest::runSeconds(t.e, 1);
    auto results = t.ops("results");
    ASSERT_EQ(results.size(), c.handsOver ? 1u : 0u) << c.mode << " " << c.latency;
    EXPECT_EQ(t.ops("submit").size(), 1u);
    if (!c.handsOver) continue;
    EXPECT_NEAR(Tally::timeOf(results[0]), 16.0, 0.1);
    // 777 match points plus 12 whole seconds at 5 points each make 837.
    EXPECT_TRUE(pdtest::holds(nlohmann::json::parse(results[0]), {{"score", 837}})) << results[0];
    // The automatic hand-over plays the same sound, id 1, as a press of the submit button.
    EXPECT_EQ(size_t(t.count("sfx", {{"id", 1}})), clicksBefore + 1);
    EXPECT_TRUE(t.e.log().contains("Submit score with displaying tournament results"));
  }
}

TEST(GameoverSubmission, FailureIsLoggedAndLeavesTheScoreUnconfirmed) {
  Tally t;
  t.platform->setSubmitMode(*pd::SubmitMode::parse("fail:offline"));
  t.show();
  pdtest::runSeconds(t.e, 1);
  EXPECT_TRUE(t.e.log().contains("Fail: offline"));
  EXPECT_FALSE(GameManager::isScoreSubmitted);
}

TEST(SubmitButton, BeforeTheConfirmationShowsResultsAfterItReturnsToThePlatform) {
  for (bool confirmed : {false, true}) {
    Tally t;
    if (!confirmed) t.platform->setSubmitMode(*pd::SubmitMode::parse("none"));
    GameManager::gameScore = 120;
    t.show();
    pdtest::runSeconds(t.e, 1);
    EXPECT_EQ(GameManager::isScoreSubmitted, confirmed);
    t.gm->ClickOnSubmitButton();
    t.gm->ClickOnSubmitButton();  // a second press in the same frame hands over nothing more
    // Both presses sound, although only the first one reaches the platform.
    EXPECT_EQ(t.count("sfx", {{"id", 1}}), 2);
    EXPECT_EQ(t.ops("results").size(), confirmed ? 0u : 1u);
    EXPECT_EQ(t.ops("return").size(), confirmed ? 1u : 0u);
    EXPECT_EQ(t.e.log().contains("Score is already submitted!"), confirmed);
    if (!confirmed) {
      EXPECT_TRUE(pdtest::holds(nlohmann::json::parse(t.ops("results")[0]), {{"score", 120}}));
    }
  }
}

TEST(GameoverCountUp, CountsToTheScoreUnderARisingPitchThenSoundsTheFinalScore) {
  struct Case {
    float score;
    const char* shown;
  } cases[] = {{12345, "12,345"}, {0, "0"}};
  for (const Case& c : cases) {
    Tally t;
    GameManager::gameScore = c.score;
    t.show();
    t.frames(1);
    const double start = t.e.time().time();
    t.tally->AnimateFinalScore();
    EXPECT_EQ(t.sounds().back(), 24);
    const pd::AudioSource* effects = SfxPlayer::instance->audioSources[0];
    // -1 marks that the halfway sample has not been taken yet; a real count is never negative.
    int shown = 0, atHalf = -1;
    float pitch = 1;
    // Ends just short of the 3.2 s count, so number and pitch are compared only while both may
    // still rise. Neither may drop from one frame to the next.
    while (t.e.time().time() - start < 3.15) {
      t.frames(1);
      EXPECT_GE(Tally::number(t.tally->finalScoreUI), shown);
      shown = Tally::number(t.tally->finalScoreUI);
      EXPECT_GE(effects->pitch(), pitch);
      pitch = effects->pitch();
      if (atHalf < 0 && t.e.time().time() - start >= 1.6) atHalf = shown;
    }
    // For 12345 the sample must lie within about 248 of 6172.5. The extra 1 leaves room for
    // rounding when the score is small or zero.
    EXPECT_NEAR(atHalf, c.score / 2, c.score * 0.02 + 1) << "a steady count a player can follow";
    EXPECT_GT(pitch, 1.2f);
    // Now about 3.35 s in: the count is complete, but the final sound, due 0.25 s after its end,
    // must not have played. The next 0.2 s reach past 3.45 s, where it is expected.
    pdtest::runSeconds(t.e, 0.2);
    EXPECT_EQ(t.tally->finalScoreUI->text(), c.shown);
    EXPECT_EQ(t.count("sfx", {{"id", 42}}), 0);
    pdtest::runSeconds(t.e, 0.2);
    auto finals = t.e.trace().linesOf("sfx");
    ASSERT_EQ(t.sounds().back(), 42);
    EXPECT_TRUE(pdtest::holds(nlohmann::json::parse(finals.back()), {{"volume", 0.5}})) << finals.back();
    EXPECT_NEAR(Tally::timeOf(finals.back()) - start, 3.2 + 0.25, 0.05);
    EXPECT_EQ(effects->pitch(), 1.f) << "the ramp stops with the final sound";
  }
}

TEST(GameoverCountUp, PointsAfterTheSubmissionChangeNeitherTheCountNorTheResults) {
  Tally t;
  t.platform->setSubmitMode(*pd::SubmitMode::parse("none"));
  GameManager::gameScore = 400;
  t.show();
  // The submission goes out within this frame, so the points added next come too late: 400 stays
  // the score, not 500.
  t.frames(1);
  t.gm->AddScore(100);  // a ball still rolling after the submission
  t.tally->AnimateFinalScore();
  pdtest::runSeconds(t.e, 4);
  EXPECT_EQ(t.tally->finalScoreUI->text(), "400");
  t.gm->ClickOnSubmitButton();
  ASSERT_EQ(t.ops("results").size(), 1u);
  EXPECT_TRUE(pdtest::holds(nlohmann::json::parse(t.ops("results")[0]), {{"score", 400}}));
}

// The counter sound plays faster as the ramp raises its pitch; it should run out as the count ends.
TEST(GameoverCountUp, CounterSoundLastsAsLongAsTheCount) {
  const pd::SoundBank bank(soundDesign());
  const double clip = bank.sfx()[sfx::kScoreCounter]->length();
  // Adds up the clip time consumed in steps of 1/600 s, at a playback rate that starts at 1 and
  // grows linearly with the ramp. When the loop ends, t is the real time the clip lasts, which is
  // shorter than its nominal length if the pitch rises.
  double played = 0, t = 0;
  const double dt = 1.0 / 600;
  for (; played < clip; t += dt)
    played += dt * (1 + GameoverPanelController::kRampRise * GameoverPanelController::kRampSpeed * t);
  // The count covers its whole range at kCountSpeed per second, so it lasts 1 / kCountSpeed
  // seconds. Changing the clip length, the count speed or either ramp constant can break this
  // match.
  EXPECT_NEAR(t, 1 / GameoverPanelController::kCountSpeed, 0.15);
}

}  // namespace
