// The ledger's formulas on their own, by tables.
#include <gtest/gtest.h>

#include "core/score_ledger.h"

using namespace pegdrop;

namespace {

TEST(ScoreLedger, HitScoreIsChainBonusPlusKindScoreTimesMultiplier) {
  struct Case {
    int chain, type, multiplier;
    float score;
  } cases[] = {
      {1, int(PegTypes::Orange), 1, 25},         // a lone orange peg: no chain bonus
      {0, int(PegTypes::Normal), 1, 10},         // an empty chain gives 0, not -15
      {2, int(PegTypes::Orange), 1, 40},         // 15 + 25
      {3, int(PegTypes::Normal), 1, 40},         // 30 + 10
      {3, int(PegTypes::Normal), 2, 80},         // double score
      {4, int(PegTypes::BonusBooster), 1, 145},  // 45 + 100
      {1, int(PegTypes::Special), 2, 500},
      {10, int(PegTypes::Normal), 1, 145},  // the tenth distinct peg
      {1, int(PegTypes::SolidWood), 1, -1},     // solid kinds never reach the ledger; -1 if asked
  };
  for (const Case& c : cases)
    EXPECT_EQ(ledger::HitScore(c.chain, c.type, c.multiplier), c.score)
        << "chain " << c.chain << ", kind " << c.type << ", x" << c.multiplier;
}

TEST(ScoreLedger, FinalScoreDropsFractionsAndCountsWholeSecondsAndTheClear) {
  struct Case {
    float game, time;
    bool cleared;
    int final;
  } cases[] = {
      {234.9f, 37.6f, false, 419}, {234.9f, 37.6f, true, 1419}, {0, 4.99f, false, 20},
      {10, 0, false, 10},          {0, 0.1f, true, 1000},       {99.99f, 90, false, 549},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ledger::FinalScore(c.game, c.time, c.cleared), c.final) << c.game << " " << c.time;
  EXPECT_EQ(ledger::TimeScore(4.99f), 20);
}

}  // namespace
