// The bot: its guess of a shot, its choice of aim, and whole matches played through the input.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/bot_aim.h"
#include "common/program.h"
#include "common/read_file.h"
#include "common/temp_dir.h"
#include "common/trace_events.h"

namespace {

using namespace pegdrop;
using namespace pegdrop::bot;

// A board with walls, a ground and the given pegs (radius 0.12), the cannon at the top.
Board boardWith(std::vector<std::pair<PegTypes, pd::Vec2>> pegs) {
  Board b;
  b.pivot = {0, 4.5f};
  b.muzzle = 0.5f;
  for (float x : {-2.8f, 2.8f}) b.obstacles.push_back({{x, -5}, {x, 10}, 0, false});
  Obstacle ground{{-3, -5}, {3, -5}, 0, false};
  ground.ground = true;
  b.obstacles.push_back(ground);
  for (auto& [kind, at] : pegs) {
    Obstacle o{at, at, 0.12f, true};
    o.peg = int(b.pegs.size());
    b.pegs.push_back({kind, false, at});
    b.obstacles.push_back(o);
  }
  return b;
}

TEST(BotFlight, FollowsThePreviewsCurveUntilItMeetsSomething) {
  const float aim = -60;
  Board b = boardWith({});
  const pd::Vec2 from = b.muzzleAt(aim), v = b.launchVelocity(aim);
  // A peg a little beside the curve, 0.2 s along it (before the ball is fast enough for the
  // speed cap, which the preview leaves out and the real ball obeys).
  const pd::Vec2 peg = ballistic(b, from, v, 0.2f) + pd::Vec2{0.05f, -0.1f};
  b = boardWith({{PegTypes::Normal, peg}});
  const Flight f = fly(b, from, v);
  ASSERT_FALSE(f.pegs.empty()) << "the curve runs into the peg";
  const double t = f.pegs[0].t;
  EXPECT_NEAR(t, 0.2, 0.03);
  // Where the preview's dots put the ball at that moment: touching the peg.
  EXPECT_NEAR(pd::distance(ballistic(b, from, v, float(t)), peg), b.ballRadius + 0.12f, 0.04f);
  EXPECT_EQ(f.pegs[0].bounces, 0);
  EXPECT_GT(f.exitT, t) << "it goes on to the ground";
  // Without the peg it falls the whole way along the curve.
  const Flight clear = fly(boardWith({}), from, v);
  EXPECT_TRUE(clear.pegs.empty());
  EXPECT_EQ(clear.bounces, 1) << "one wall on the way down";
}

// The flight tests only the obstacles near the ball; it must meet exactly what testing every
// obstacle meets. A far-off segment makes the board too wide for any but one cell: the same
// flights, tested against everything, are the reference.
TEST(BotFlight, MeetsWhatTestingEveryObstacleMeets) {
  std::vector<std::pair<PegTypes, pd::Vec2>> pegs;
  for (int row = 0; row < 10; ++row)  // uneven steps: the pegs lie every way across the cells
    for (int col = 0; col < 11; ++col)
      pegs.push_back({PegTypes::Normal,
                      {-2.5f + 0.47f * col + 0.13f * (row % 3), 3.f - 0.43f * row + 0.05f * (col % 4)}});
  Board near = boardWith(pegs);
  // Below the pegs, slants and a bumper in open space: long segments across many cells, and
  // empty cells around them that the ball crosses without testing anything.
  near.obstacles.push_back({{-2.6f, -2.2f}, {-0.4f, -3.4f}, 0, false});
  near.obstacles.push_back({{0.4f, -3.4f}, {2.6f, -2.6f}, 0, false});
  Obstacle bumper{{0.1f, -4.2f}, {0.1f, -4.2f}, 0.3f, true};
  bumper.bumper = 1.5f;
  near.obstacles.push_back(bumper);
  Board everything = near;
  everything.obstacles.push_back({{1e5f, 1e5f}, {1e5f + 1, 1e5f}, 0, false});
  int met = 0;
  for (float aim = -165; aim <= -15; aim += 1.5f) {
    const Flight a = fly(near, near.muzzleAt(aim), near.launchVelocity(aim));
    const Flight b = fly(everything, near.muzzleAt(aim), near.launchVelocity(aim));
    ASSERT_EQ(a.pegs.size(), b.pegs.size()) << "aim " << aim;
    for (size_t i = 0; i < a.pegs.size(); ++i) {
      EXPECT_EQ(a.pegs[i].peg, b.pegs[i].peg) << "aim " << aim;
      EXPECT_EQ(a.pegs[i].t, b.pegs[i].t) << "aim " << aim;
    }
    EXPECT_EQ(a.bounces, b.bounces) << "aim " << aim;
    EXPECT_EQ(a.exitT, b.exitT) << "aim " << aim;
    met += int(a.pegs.size());
  }
  EXPECT_GT(met, 200) << "the flights go through the pegs";
}

TEST(BotAim, ChoosesAPathThatMeetsTheOrangePegFirst) {
  struct Case {
    pd::Vec2 orange;
  };
  for (Case c : {Case{{-1.8f, -0.5f}}, Case{{1.2f, 1.5f}}, Case{{0.4f, -2.5f}}}) {
    // Normal pegs around it, so a careless aim meets them instead.
    Board b = boardWith({{PegTypes::Normal, c.orange + pd::Vec2{0.5f, 0.6f}},
                         {PegTypes::Normal, c.orange + pd::Vec2{-0.5f, 0.6f}},
                         {PegTypes::Orange, c.orange},
                         {PegTypes::Normal, {0, 2}}});
    const ShotPlan plan = chooseShot(b, {});
    ASSERT_FALSE(plan.flight.pegs.empty()) << c.orange.x;
    EXPECT_EQ(b.pegs[plan.flight.pegs[0].peg].kind, PegTypes::Orange) << c.orange.x << " " << c.orange.y;
    EXPECT_GE(plan.aim, -165);
    EXPECT_LE(plan.aim, -15);
  }
}

TEST(BotAim, NothingMetIsWorthNothingAndLaterContactsLess) {
  Board b = boardWith({{PegTypes::Orange, {0, 0}}});
  Flight none;
  EXPECT_EQ(valueOf(b, none), 0);
  Flight first;
  first.pegs.push_back({0, 0.5, 0});
  Flight later = first;
  later.pegs[0].bounces = 3;
  EXPECT_GT(valueOf(b, first), valueOf(b, later)) << "a contact after bounces is less sure";
}

TEST(BotAim, WaitsForTheSweepingBasketWhenNothingElseIsToBeHad) {
  Board b = boardWith({});
  b.basketY = -4.55f;
  b.zoneHalf = {0.25f, 0.2f};
  b.zoneOffsetY = -0.25f;
  // It runs from left to right and back, 2 units a second.
  b.basketSweep = [](double t) {
    double m = std::fmod(t * 2, 8.0);
    return float((m < 4 ? m : 8 - m) - 2);
  };
  const ShotPlan plan = chooseShot(b, {.earliest = 10.0});
  ASSERT_GE(plan.flight.crossT, 0);
  EXPECT_TRUE(basketCatches(b, plan.flight, 10.0 + plan.wait)) << plan.aim << " wait " << plan.wait;
  EXPECT_LE(plan.wait, 2.0);
  // Fired at another moment the same path misses: the basket has moved on.
  EXPECT_FALSE(basketCatches(b, plan.flight, 10.0 + plan.wait + 1.0));
  EXPECT_FALSE(basketCatches(boardWith({}), plan.flight, 10.0 + plan.wait)) << "no basket, no catch";
}

// Whole matches, through the program.
using pdtest::readAll;

size_t count(const std::vector<pdtest::TraceEvent>& trace, const nlohmann::json& fields) {
  return pdtest::where(trace, fields).size();
}

TEST(BotMatch, EveryMatchEndsOnTheTallyWithOneSubmissionPlayedThroughTouches) {
  pdtest::TempDir tmp;
  for (int seed : {1, 2, 5, 8, 13, 21}) {
    const std::string trace = tmp / "t.jsonl", rec = tmp / "r.txt";
    auto r = pdtest::runProgram(
        fmt::format("--headless --bot --seed {} --trace {} --record {}", seed, trace, rec), 120);
    ASSERT_EQ(r.code, 0) << seed << r.err;
    const auto t = pdtest::parseTraceText(readAll(trace));
    const std::string script = readAll(rec);
    EXPECT_EQ(count(t, {{"object", "gameoverPanel"}, {"active", true}}), 1u) << seed;
    const auto submits = pdtest::where(t, {{"event", "platform"}, {"op", "submit"}});
    ASSERT_EQ(submits.size(), 1u) << seed;
    EXPECT_EQ(count(t, {{"op", "results"}}), 0u) << seed << ": the platform confirmed it, no second record";
    EXPECT_NE(r.out.find(fmt::format("Bot match: seed {}, level ", seed)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(fmt::format(", final score {}\n", submits[0]["score"].get<int>())), std::string::npos)
        << r.out;
    // The cannon turned by swipes, as a person turns it; nothing set the aim directly.
    EXPECT_EQ(script.find("\naim "), std::string::npos) << seed;
    EXPECT_NE(script.find("\ntouch move "), std::string::npos) << seed;
  }
}

// At some frame steps the menu's press used to land on the lobby in the frame the scene
// switched, opening the progression room, where the bot idled to the cap. The table holds
// those steps (0.123328, 0.1545 to 0.1637, 0.2152 to 0.2494) and the ends of the range.
TEST(BotMatch, PlaysItsMatchAtEveryFrameStep) {
  struct Case {
    const char* dt;
    int seed;
  };
  const Case cases[] = {{"0.0041667", 7},  {"0.0166667", 18}, {"0.05", 4},   {"0.123328", 18},
                        {"0.1545", 2},     {"0.16345", 18},   {"0.1637", 9}, {"0.2152", 18},
                        {"0.2494", 11},    {"0.25", 18}};
  for (const Case& c : cases) {
    auto r = pdtest::runProgram(fmt::format("--headless --bot --seed {} --dt {}", c.seed, c.dt), 120);
    EXPECT_EQ(r.code, 0) << "dt " << c.dt << ": " << r.err;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("Bot match: .*final score \\d+\n"))) << "dt " << c.dt;
    EXPECT_EQ(r.out.find("Progression"), std::string::npos) << "dt " << c.dt;
  }
}

TEST(BotMatch, ARunThatEndsWithoutASubmittedScoreFails) {
  auto r = pdtest::runProgram("--headless --bot --seed 3 --frames 900");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("--bot: the run ended in the scene \"Game\" without a submitted score"), std::string::npos)
      << r.err;
}

}  // namespace

