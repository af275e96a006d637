/*
 * Checks the state machine that decides how a match ends. Gameover is called with the facts of the
 * moment and returns the step to take, while the object remembers the stage, so the same facts can
 * give a different step later. A cleared match with balls left goes through a fever before its win
 * outro, and any other ending goes straight to an outro. The later tests cover the cause and title
 * of a loss, whether a clear still counts, and who calls Gameover after the blind shots. Each row
 * or scenario uses its own MatchEnding.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "match/match_ending.h"

using namespace pegdrop;

namespace {

using Stage = MatchEnding::Stage;
using Step = MatchEnding::Step;
using LossCause = MatchEnding::LossCause;

// The facts of one Gameover call, in the order in which they are passed on.
struct Entry {
  bool cleared;
  int balls;
  bool fever;  // isEndedWithFever as Gameover finds it
};

// Entries of Gameover one after another, the step each takes, and the stage left at the end.
TEST(MatchEnding, EntriesOfGameoverTakeTheirStepsInTurn) {
  // Entries and steps run in parallel. In the fever row, a clear with 2 balls left starts the
  // fever, and the next entry with 0 balls ends it with the quiet outro. An entry during the fever
  // with 1 ball left does nothing. Once an outro has begun, further entries give None, so no
  // second outro starts.
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    std::vector<Step> steps;
    Stage end;
  } cases[] = {
      {"a loss", {{false, 0, false}}, {Step::LoseOutro}, Stage::Outro},
      {"a loss by time with balls left", {{false, 3, false}}, {Step::LoseOutro}, Stage::Outro},
      {"a win with the last ball", {{true, 0, false}}, {Step::WinOutro}, Stage::Outro},
      {"a stock below 0 counts as empty", {{true, -1, false}}, {Step::WinOutro}, Stage::Outro},
      {"a fever, then its last shot end",
       {{true, 2, false}, {true, 0, true}},
       {Step::Fever, Step::QuietWinOutro},
       Stage::Outro},
      {"the clock's Gameover during the fever's blind shots",
       {{true, 2, false}, {true, 1, true}, {true, 0, true}},
       {Step::Fever, Step::None, Step::QuietWinOutro},
       Stage::Outro},
      {"the last ball's shot end, then the win's delayed call",
       {{true, 0, false}, {true, 0, false}},
       {Step::WinOutro, Step::None},
       Stage::Outro},
      {"a clear after the loss outro",
       {{false, 2, false}, {true, 2, false}},
       {Step::LoseOutro, Step::None},
       Stage::Outro},
      {"the editor's forced win with no ball left", {{true, 0, true}}, {Step::QuietWinOutro}, Stage::Outro},
      {"the editor's forced win twice with balls left",
       {{true, 2, true}, {true, 2, true}},
       {Step::Fever, Step::None},
       Stage::Fever},
  };
  for (const Case& c : cases) {
    // One object takes all entries of a row, since the answer depends on the stage the earlier
    // ones left.
    MatchEnding ending;
    // Stops before the loop if the lists differ in length, as the loop indexes the steps by entry.
    ASSERT_EQ(c.entries.size(), c.steps.size()) << c.name;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const Entry& e = c.entries[i];
      EXPECT_EQ(ending.Gameover({e.cleared, e.balls, e.fever, false}), c.steps[i])
          << c.name << ", entry " << i;
    }
    EXPECT_EQ(ending.stage(), c.end) << c.name;
  }
}

// What ended a loss, as the loss outro's step records it.
TEST(MatchEnding, ALossRecordsItsCause) {
  // A quit outranks the clock, and the clock outranks the empty stock. A quit with 3 balls left
  // and the clock run out is recorded as Quit, while the same facts without the quit give Time.
  struct Case {
    const char* name;
    bool quit;
    MatchEnding::Facts facts;
    LossCause cause;
  } cases[] = {
      {"the last ball gone", false, {.ballsInStock = 0}, LossCause::Balls},
      {"the time-up with balls left", false, {.ballsInStock = 3, .clockRunOut = true}, LossCause::Time},
      {"the last ball gone after the time-up", false, {.clockRunOut = true}, LossCause::Time},
      {"a quit, which runs the clock out", true, {.ballsInStock = 3, .clockRunOut = true}, LossCause::Quit},
      {"a quit, then the last ball gone before the time-up", true, {.ballsInStock = 0}, LossCause::Quit},
  };
  for (const Case& c : cases) {
    MatchEnding ending;
    // The quit has to be reported before Gameover, because the cause is recorded when the loss
    // outro begins.
    if (c.quit) ending.QuitConfirmed();
    ASSERT_EQ(ending.Gameover(c.facts), Step::LoseOutro) << c.name;
    EXPECT_EQ(ending.lossCause(), c.cause) << c.name;
  }
  // A quit decides only the cause of a loss; it doesn't turn a cleared match into one.
  MatchEnding quitThenCleared;
  quitThenCleared.QuitConfirmed();
  EXPECT_EQ(quitThenCleared.Gameover({.missionCleared = true, .clockRunOut = true}), Step::WinOutro)
      << "a quit after the clear takes the win path";
}

TEST(MatchEnding, LoseTitleNamesTheCauseOrANearMiss) {
  using C = LossCause;
  // One orange peg left turns the title into the near miss for time and balls, but not for a quit.
  // A count of 0 is not a near miss and keeps the plain title.
  const std::tuple<C, int, const char*> cases[] = {{C::Quit, 10, "Match left"},    {C::Quit, 1, "Match left"},
                                                   {C::Time, 3, "Out of time"},    {C::Time, 1, "So close!"},
                                                   {C::Balls, 17, "Out of balls"}, {C::Balls, 1, "So close!"},
                                                   {C::Balls, 0, "Out of balls"}};
  for (auto [cause, left, title] : cases) EXPECT_EQ(MatchEnding::LoseTitle(cause, left), title) << left;
}

TEST(MatchEnding, AClearWinsUntilALossIsShown) {
  MatchEnding ending;
  EXPECT_TRUE(ending.ClearWins(false));
  ending.Gameover({.missionCleared = true, .ballsInStock = 2});
  EXPECT_TRUE(ending.ClearWins(true)) << "during the fever";
  // With no facts set, Gameover takes the loss path. From then on a clear comes too late, unlike
  // in the fever or the win outro.
  MatchEnding lost;
  lost.Gameover({});
  EXPECT_FALSE(lost.ClearWins(false)) << "the loss outro stands";
  MatchEnding won;
  won.Gameover({.missionCleared = true});
  EXPECT_TRUE(won.ClearWins(true));
}

// After the blind shots the match calls Gameover only when no blind ball's shot end will.
TEST(MatchEnding, GameoverAfterTheBlindShotsOnlyWhenNoShotEndIsToCome) {
  // endedAfterLast counts the shot ends that arrive once the last blind shot has been fired. With
  // 2 fired and 0 ended, a ball is still in play and its shot end will call Gameover, so the
  // answer is no. With 1 ended nothing more is to come, and the answer is yes if the stock is
  // empty.
  struct Case {
    const char* name;
    int fired, endedAfterLast, stock;
    bool gameover;
  } cases[] = {
      {"the last blind ball still in play", 2, 0, 0, false},
      {"the last blind ball gone (its shot end called it)", 2, 1, 0, true},
      {"no blind shot fired", 0, 0, 0, true},
      {"balls still in stock", 2, 1, 1, false},
  };
  for (const Case& c : cases) {
    MatchEnding ending;
    // Puts the ending into the fever, the stage in which blind shots are fired.
    ending.Gameover({.missionCleared = true, .ballsInStock = 2});
    // The order matters: all shots are fired first, so each end reported afterwards comes after
    // the last shot.
    for (int i = 0; i < c.fired; ++i) ending.BlindShotFired();
    for (int i = 0; i < c.endedAfterLast; ++i) ending.ShotEnded();
    EXPECT_EQ(ending.GameoverAfterBlindShots(c.stock), c.gameover) << c.name;
  }
}

}  // namespace
