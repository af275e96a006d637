/*
 * Checks what a peg does when a ball hits it: MarkPegAsHit is called directly, with no ball or
 * physics contact, and score, sounds, pulses and spawned objects are read back from the game
 * manager and the trace. A first hit lights a scoring peg and adds to the chain that raises later
 * scores and notes. Lit pegs leave after a delay or when DestroyHitPegs clears them, while solid
 * pegs answer each hit and stay.
 */
#include <gtest/gtest.h>

#include "common/board.h"
#include "common/trace_events.h"
#include "physics/peg_controller.h"
#include "scenes/board_pieces.h"

using namespace pegdrop;

namespace {

struct PegTest : ::testing::Test {
  pdtest::Board b;
  pd::GameObject* level = nullptr;

  // The templates go in before play starts because hits and removals spawn score texts and sparks
  // from them.
  void SetUp() override {
    b.particles->availableParticles = particleTemplates();
    b.particles->scoreGfx = scoreGfxTemplate();
    level = &b.e.create("Level");
    b.startPlay();
  }
  PegController& peg(PegTypes kind, float x = 0) {
    // The new peg is the level's last child; the reference holds only until that peg is removed.
    addPeg(*level, {x, 0, kind});
    return *level->children().back()->get<PegController>();
  }
};

TEST(PegSound, KindsAndTheRisingNormalScale) {
  // A normal peg's sound is 65 plus the chain, up to 79: chain 3 gives 68, chain 14 gives 79 and
  // chain 20 stays there.
  struct Case {
    PegTypes kind;
    int chain, sound;
  } cases[] = {{PegTypes::Normal, 0, 65},  {PegTypes::Normal, 3, 68},    {PegTypes::Normal, 14, 79},
               {PegTypes::Normal, 20, 79}, {PegTypes::Orange, 5, 62},    {PegTypes::BonusBooster, 0, 33},
               {PegTypes::Special, 0, 14}, {PegTypes::SolidWood, 9, 63}, {PegTypes::SolidIron, 0, 64}};
  for (const Case& c : cases) EXPECT_EQ(PegController::HitSoundFor(c.kind, c.chain), c.sound) << c.chain;
}

TEST_F(PegTest, ChainScoresEachNewPegOnceInHitOrder) {
  PegController& first = peg(PegTypes::Normal, -1);
  PegController& orange = peg(PegTypes::Orange, 0);
  PegController& third = peg(PegTypes::Normal, 1);
  // Only one of the two orange pegs counted here gets hit, so the mission stays open while the
  // chain is scored.
  GameManager::totalOrangePegsInLevel = 2;
  first.MarkPegAsHit();
  orange.MarkPegAsHit();
  third.MarkPegAsHit();
  // The chain adds 15 for each peg already hit and the kind adds its own score, 10 for normal and
  // 25 for orange: 10 + 40 + 40.
  EXPECT_EQ(GameManager::gameScore, 90.f) << "10, then 15 + 25, then 30 + 10";
  EXPECT_EQ(GameManager::destroyedMissionPegs, 1);
  EXPECT_EQ(b.sounds(), (std::vector<int>{65, 62, 67}));
  EXPECT_EQ(b.count("sfx", {{"volume", 0.4}}), 2) << "normal pegs sound softer";
  EXPECT_EQ(b.pulses("medium"), 3);
  EXPECT_EQ(b.count("spawn", {{"object", "ScoreGfx"}}), 3);

  first.MarkPegAsHit();
  EXPECT_EQ(GameManager::gameScore, 90.f) << "a lit peg reacts no more";
  EXPECT_EQ(b.sounds().size(), 3u);
  EXPECT_EQ(b.pulses("medium"), 3);
}

TEST_F(PegTest, BonusPegReleasesABoosterAndKeepsItsKindScoreApart) {
  peg(PegTypes::Normal).MarkPegAsHit();
  peg(PegTypes::BonusBooster, 1).MarkPegAsHit();
  // The second peg brings 15 for the chain and 100 for its kind; bonusScore takes only the 100.
  EXPECT_EQ(GameManager::gameScore, 10.f + 115.f);
  EXPECT_EQ(GameManager::bonusScore, 100.f);
  EXPECT_EQ(b.sounds(), (std::vector<int>{65, 33}));
}

TEST_F(PegTest, SolidPegSoundsAndPulsesOnEveryHitAndNeverScores) {
  PegController& wood = peg(PegTypes::SolidWood);
  for (int i = 0; i < 5; ++i) wood.MarkPegAsHit();
  EXPECT_EQ(b.sounds(), std::vector<int>(5, 63));
  EXPECT_EQ(b.pulses("light"), 5);
  EXPECT_FALSE(wood.isHit);
  EXPECT_EQ(GameManager::gameScore, 0.f);
  // Longer than the 3.6 s within which a hit normal peg is gone, so a removal wrongly scheduled
  // would show.
  pdtest::runSeconds(b.e, 4);
  EXPECT_FALSE(wood.gameObject().pendingRemoval());
}

TEST_F(PegTest, HitPegLeavesOnceWhenBothRemovalsFallTogether) {
  PegController& p = peg(PegTypes::Normal);
  p.MarkPegAsHit();
  // The hit has already scheduled a removal; this asks for another after the same delay, so both
  // fall due together.
  p.DieDelayed(p.destroyDelay);
  pdtest::runSeconds(b.e, 3.6);
  EXPECT_EQ(b.count("sfx", {{"id", 58}, {"pitch", 1}, {"volume", 0.5}}), 1);
  EXPECT_EQ(b.count("spawn", {{"object", "PegSparks"}}), 1);
  EXPECT_TRUE(level->children().empty());
}

TEST_F(PegTest, ShotEndClearsHitPegsOneTenthApart) {
  for (int i = 0; i < 3; ++i) peg(PegTypes::Normal, float(i)).MarkPegAsHit();
  peg(PegTypes::Normal, 3);  // never hit: stays
  const double start = b.e.time().time();
  b.gm->DestroyHitPegs();
  pdtest::runSeconds(b.e, 0.5);
  std::vector<double> at;
  for (const pdtest::TraceEvent& s : pdtest::where(pdtest::parseTrace(b.e.trace().linesOf("sfx")), {{"id", 58}}))
    at.push_back(s["time"].get<double>() - start);
  ASSERT_EQ(at.size(), 3u);
  // The first peg goes at once and the others 0.1 and 0.2 s after the call; the tolerance is a
  // little over one frame.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i], 0.1 * i, 0.02) << i;
  EXPECT_EQ(level->children().size(), 1u);
}

}  // namespace
