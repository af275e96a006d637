/*
 * Checks how level texts and files are parsed, refused and listed, and whether the shipped levels
 * can be played. The parser tests feed texts straight to parseLevel and look for a piece of the
 * message; the file tests go through loadLevelFile and a temporary folder. The shipped levels are
 * first loaded, which applies the parser's rules, and then held to limits on their peg mix. Last,
 * reachedPegs floods a grid of ball positions to find pegs that no ball can get to, and a small
 * fenced level proves that this search can fail a peg.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "match/level_file.h"

using namespace pegdrop;

namespace {

struct Case {
  const char* text;
  const char* error;  // null: the level is good; else a piece of the message
};

// Messages count pegs and bumpers from 1. A round peg has radius 0.12: two need 0.24 between
// centres, and touching at exactly 0.24 is allowed. At y 3.4 its top is at 3.52, under the
// interface that starts at 3.4, while at 3.28 it just touches 3.4 and passes. Its sides may pass
// the board's edge, as only the centre counts there. A brick at x 2.5 sticks out past 2.6 when it
// lies flat but fits when turned by 90 degrees.
TEST(LevelFile, GoodAndBadTexts) {
  // Bumpers default to radius 0.3, and their whole circle must be on the board: 2.4 + 0.3 = 2.7 is
  // past 2.6. One at 0.4 from a round peg overlaps it, since 0.3 + 0.12 = 0.42, and two at 0.5
  // apart overlap, since they need 0.6. Limits are inclusive, so radius 0.05 and 1 and power 0.5
  // and 3 are good. The values 1e-30 and 1e19 also pin how numbers are printed: 1e-30 must not
  // show up as 0.0. An angle of 1e39 is valid JSON but too large for a float.
  const Case cases[] = {
      {"", "not valid JSON: "},
      {"{\"pegs\": [", "not valid JSON: "},
      {"[1, 2]", "must hold a JSON object, not a list"},
      {R"({"name": "empty"})", "has no pegs"},
      {R"({"pegs": []})", "has no pegs"},
      {R"({"pegs": {"x": 0}})", "pegs must be a list, not an object"},
      {R"({"name": 7, "pegs": [{"x": 0, "y": 0, "kind": "Normal"}]})", "name must be a text"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}, 5]})", "peg 2: must be an object"},
      {R"({"pegs": [{"y": 0, "kind": "Normal"}]})", "peg 1: x is missing"},
      {R"({"pegs": [{"x": "1", "y": 0, "kind": "Normal"}]})", "peg 1: x must be a number, not a text"},
      {R"({"pegs": [{"x": 0, "y": true, "kind": "Normal"}]})", "peg 1: y must be a number"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal", "angle": 1e39}]})",
       "peg 1: angle is not a finite number"},
      {R"({"pegs": [{"x": 0, "y": 0}]})", "peg 1: kind is missing"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Purple"}]})", "peg 1: kind \"Purple\" is not a peg kind"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "orange"}]})", "kind \"orange\" is not a peg kind"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal", "shape": "oval"}]})", "peg 1: shape \"oval\" is not"},
      // The board: round pegs by their centre, bricks by their corners.
      {R"({"pegs": [{"x": 3.1, "y": 0, "kind": "Orange"}]})",
       "peg 1 at (3.1, 0.0) lies outside the board (x -2.6..2.6, y -3.6..3.4)"},
      {R"({"pegs": [{"x": 0, "y": 3.45, "kind": "Normal"}]})", "peg 1 at (0.0, 3.45) lies outside"},
      {R"({"pegs": [{"x": -2.6, "y": -3.6, "kind": "Normal"}, {"x": 2.6, "y": 3.28, "kind": "Normal"}]})",
       nullptr},
      // Nothing of the board under the match interface: a round peg by its whole outline.
      {R"({"pegs": [{"x": 1.5, "y": 3.4, "kind": "Normal"}]})",
       "peg 1 at (1.5, 3.4) reaches under the match interface (its top at y 3.52; the interface starts at "
       "3.4)"},
      {R"({"pegs": [{"x": -1.5, "y": 3.3, "kind": "Orange"}]})", "peg 1 at (-1.5, 3.3) reaches under"},
      {R"({"pegs": [{"x": 2.5, "y": 0, "kind": "Normal", "shape": "brick"}]})",
       "peg 1 at (2.5, 0.0) lies outside"},
      {R"({"pegs": [{"x": 2.5, "y": 0, "kind": "Normal", "shape": "brick", "angle": 90}]})", nullptr},
      {R"({"pegs": [{"x": 0, "y": 3.35, "kind": "Normal", "shape": "brick", "angle": 45}]})", "lies outside"},
      // Overlaps.
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}, {"x": 0.2, "y": 0, "kind": "Orange"}]})",
       "pegs 1 and 2 overlap (centres 0.200 apart; round pegs need 0.24)"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}, {"x": 0.24, "y": 0, "kind": "Orange"}]})", nullptr},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal", "shape": "brick"}, {"x": 0.25, "y": 0.1, "kind": "Normal"}]})",
       "pegs 1 and 2 overlap"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal", "shape": "brick"}, {"x": 0.25, "y": 0.19, "kind": "Normal"}]})",
       nullptr},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal", "shape": "brick"},
                    {"x": 0, "y": 0.1, "kind": "Normal", "shape": "brick", "angle": 90}]})",
       "pegs 1 and 2 overlap"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal", "shape": "brick", "angle": 30},
                    {"x": -0.065, "y": 0.113, "kind": "Normal", "shape": "brick", "angle": 30}]})",
       nullptr},
      // Bumpers.
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}], "bouncers": {}})", "bouncers must be a list"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}], "bouncers": [{"x": 1}]})",
       "bouncer 1: y is missing"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}], "bouncers": [{"x": 1, "y": 1, "radius": 0}]})",
       "bouncer 1: radius must be from 0.05 to 1.0, not 0.0"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}], "bouncers": [{"x": 1, "y": 1, "radius": 1e-30}]})",
       "bouncer 1: radius must be from 0.05 to 1.0, not 1e-30"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}], "bouncers": [{"x": 1, "y": 1, "radius": 0.049}]})",
       "radius must be from"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}], "bouncers": [{"x": 1, "y": 1.5, "radius": 1.1}]})",
       "radius must be from"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}],
           "bouncers": [{"x": 1, "y": 1.5, "radius": 0.05, "power": 0.5}, {"x": 1, "y": -2, "radius": 1, "power": 3}]})",
       nullptr},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}], "bouncers": [{"x": 1, "y": 1, "power": -1}]})",
       "bouncer 1: power must be from 0.5 to 3.0, not -1.0"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}], "bouncers": [{"x": 1, "y": 1, "power": 0.49}]})",
       "power must be from"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}], "bouncers": [{"x": 1, "y": 1, "power": 3.01}]})",
       "power must be from"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}], "bouncers": [{"x": 1, "y": 1, "power": 1e19}]})",
       "bouncer 1: power must be from 0.5 to 3.0, not 1e+19"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}], "bouncers": [{"x": 2.4, "y": 1}]})",
       "bouncer 1 at (2.4, 1.0) with radius 0.3 lies outside the board"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}], "bouncers": [{"x": 0.4, "y": 0}]})",
       "bouncer 1 overlaps peg 1"},
      {R"({"pegs": [{"x": 0, "y": 0, "kind": "Normal"}], "bouncers": [{"x": 1, "y": 1}, {"x": 1.5, "y": 1}]})",
       "bouncers 1 and 2 overlap"},
  };
  for (const Case& c : cases) {
    // No such file exists; the path only serves as the prefix of the message.
    LevelLoadResult r = parseLevel(c.text, "levels/bad.json");
    if (!c.error) {
      EXPECT_TRUE(r.ok()) << c.text << "\n" << r.error;
      continue;
    }
    // A bad text that is accepted ends the test here, because the checks below need an error
    // message to look at.
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_TRUE(r.error.starts_with("levels/bad.json: ")) << r.error;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << "\n" << r.error;
  }
}

// The pegs all lie on one spot and would be refused as overlapping too. Getting the count message
// instead shows that the limit is tested before the pegs are compared in pairs.
TEST(LevelFile, TooManyPegsIsRefusedBeforeChecking) {
  std::string text = "{\"pegs\": [";
  // The loop runs up to and including the limit, so the text holds one peg too many: 1001 for a
  // limit of 1000.
  for (std::size_t i = 0; i <= kMaxLevelItems; ++i) text += "{\"x\": 0, \"y\": 0, \"kind\": \"Normal\"},";
  // Each peg was written with a comma after it. The last comma is turned into the closing bracket,
  // since JSON allows no trailing comma.
  text.back() = ']';
  text += "}";
  LevelLoadResult r = parseLevel(text, "big.json");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error.find("has 1001 pegs"), std::string::npos) << r.error;
}

TEST(LevelFile, Defaults) {
  // The text leaves out everything optional: the level's name, the first peg's shape and angle,
  // and the bumper's radius and power.
  LevelLoadResult r = parseLevel(R"({"pegs": [{"x": -1.2, "y": 2.0, "kind": "Normal"},
      {"x": 0.4, "y": 1.1, "kind": "Orange", "shape": "brick", "angle": 30}],
      "bouncers": [{"x": 1.5, "y": -1.0}]})",
                                 "content/levels/07-arches.json");
  ASSERT_TRUE(r.ok()) << r.error;
  const LevelData& l = *r.level;
  // With no name in the text, the level takes the file's name without its folder and extension.
  EXPECT_EQ(l.name, "07-arches");
  ASSERT_EQ(l.pegs.size(), 2u);
  EXPECT_FALSE(l.pegs[0].brick);
  EXPECT_EQ(l.pegs[0].angle, 0.0f);
  EXPECT_EQ(l.pegs[0].kind, PegTypes::Normal);
  EXPECT_TRUE(l.pegs[1].brick);
  EXPECT_EQ(l.pegs[1].angle, 30.0f);
  EXPECT_EQ(l.pegs[1].kind, PegTypes::Orange);
  ASSERT_EQ(l.bouncers.size(), 1u);
  EXPECT_EQ(l.bouncers[0].radius, 0.3f);
  EXPECT_EQ(l.bouncers[0].power, 1.5f);
}

TEST(LevelFile, FileErrorsNameThePath) {
  pdtest::TempDir dir;
  // The stream is a temporary, so the file is written out and closed at the end of the statement,
  // before it is loaded.
  std::ofstream(dir / "broken.json") << "{\"name\": \"x\", \"pegs\": [}";
  std::ofstream(dir / "empty.json");
  // The device never comes to an end when read, so the loader has to look at the kind of file
  // before it reads the content. The empty file gets as far as the parser and fails there like
  // broken JSON.
  const std::pair<std::string, const char*> cases[] = {
      {dir / "missing.json", "does not exist"}, {dir.path().string(), "is a folder, not a file"},
      {"/dev/zero", "is a device, not a file"}, {dir / "broken.json", "not valid JSON: "},
      {dir / "empty.json", "not valid JSON: "},
  };
  for (const auto& [path, piece] : cases) {
    LevelLoadResult r = loadLevelFile(path);
    ASSERT_FALSE(r.ok()) << path;
    EXPECT_TRUE(r.error.starts_with(path + ": ")) << r.error;
    EXPECT_NE(r.error.find(piece), std::string::npos) << r.error;
  }
}

TEST(LevelFile, ListsJsonFilesInNameOrder) {
  pdtest::TempDir dir;
  // Created out of order, so the sorted result can't come from the order of creation. The text
  // file and the hidden draft must be left out.
  for (const char* name : {"10-late.json", "02-b.json", "01-a.json", "notes.txt", ".01-draft.json"})
    std::ofstream(dir / name) << "{}";
  // A folder whose name ends in .json must not be listed as a level.
  std::filesystem::create_directory(dir / "03-folder.json");
  std::vector<std::string> want = {dir / "01-a.json", dir / "02-b.json", dir / "10-late.json"};
  EXPECT_EQ(listLevelFiles(dir.path().string()), want);
  // A folder that doesn't exist gives an empty list, not an error, so callers that need levels
  // must check the size themselves.
  EXPECT_TRUE(listLevelFiles(dir / "nowhere").empty());
}

// Where a ball's centre can travel from the fire point, on a grid: a peg fenced in by others
// (or by walls) can never be hit.
std::vector<bool> reachedPegs(const LevelData& level) {
  // The grid holds positions of the ball's centre, not of its edge, so every obstacle is widened
  // by the ball's radius of 0.1.
  constexpr float kCell = 0.02f, kBall = 0.1f, kWall = 2.8f, kTop = 4.0f, kGround = -5.0f;
  constexpr float kReach = 0.45f;  // no peg or bumper part lies farther than this from its centre
  // The added one makes room for the points at both ends of each axis.
  const int w = int(2 * kWall / kCell) + 1, h = int((kTop - kGround) / kCell) + 1;
  auto x = [&](int i) { return -kWall + float(i) * kCell; };
  auto y = [&](int j) { return kGround + float(j) * kCell; };
  auto index = [&](int i, int j) { return std::size_t(j) * w + i; };
  // Calls fn(i, j) for the cells within reach of (cx, cy).
  auto near = [&](float cx, float cy, float reach, auto fn) {
    // Cutting to int rounds down inside the grid, so the upper end gets one more cell to cover
    // what was cut off. Both ends are held inside the grid, which lets fn index without a check.
    // The area is a square, so fn has to test the real distance itself.
    int i0 = std::max(0, int((cx - reach + kWall) / kCell)),
        i1 = std::min(w - 1, int((cx + reach + kWall) / kCell) + 1);
    int j0 = std::max(0, int((cy - reach - kGround) / kCell)),
        j1 = std::min(h - 1, int((cy + reach - kGround) / kCell) + 1);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) fn(i, j);
  };

  // Plain chars are used because the elements of a vector of bool don't support the |= used below.
  std::vector<char> blocked(std::size_t(w) * h, 0), seen(blocked.size(), 0);
  // Closes the cells where the ball would be in a side wall: with walls at 2.8, centres beyond 2.7
  // are out. This pass assigns, so it must run before the passes that add to it.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) blocked[index(i, j)] = std::fabs(x(i)) > kWall - kBall;
  // distanceToPeg takes the peg's shape into account, so bricks at an angle close the right cells.
  // The |= keeps cells that a wall or another peg has closed.
  for (const PegSpec& p : level.pegs)
    near(p.x, p.y, kReach,
         [&](int i, int j) { blocked[index(i, j)] |= distanceToPeg(p, x(i), y(j)) < kBall; });
  // A bumper's radius may be as large as 1, so the search area comes from its own size instead of
  // the fixed reach used for pegs.
  for (const BouncerSpec& b : level.bouncers)
    near(b.x, b.y, b.radius + kBall, [&](int i, int j) {
      blocked[index(i, j)] |= std::hypot(x(i) - b.x, y(j) - b.y) < b.radius + kBall;
    });

  // The search starts at the middle of the top row and spreads breadth first. The start is marked
  // at once so that a neighbour can't queue it again.
  std::deque<std::pair<int, int>> todo{{w / 2, h - 1}};
  seen[index(w / 2, h - 1)] = 1;
  while (!todo.empty()) {
    auto [i, j] = todo.front();
    todo.pop_front();
    // Only straight steps are taken. A diagonal step could slip between two closed cells that
    // touch at a corner.
    const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : step) {
      int ni = i + s[0], nj = j + s[1];
      // The range tests come first, because the index is only valid for cells inside the grid.
      if (ni < 0 || nj < 0 || ni >= w || nj >= h || blocked[index(ni, nj)] || seen[index(ni, nj)]) continue;
      // Marked when queued, not when taken out, so a cell enters the queue at most once and the
      // loop ends.
      seen[index(ni, nj)] = 1;
      todo.emplace_back(ni, nj);
    }
  }

  std::vector<bool> reached(level.pegs.size(), false);
  for (std::size_t k = 0; k < level.pegs.size(); ++k) {
    const PegSpec& p = level.pegs[k];
    near(p.x, p.y, kReach, [&](int i, int j) {
      // Cells closer than 0.1 to the peg are closed, so the nearest open one may lie a little
      // beyond touching distance. Two cells of slack raise the limit to 0.14 and keep the grid's
      // coarseness from failing a peg that can be hit.
      reached[k] = reached[k] || (seen[index(i, j)] && distanceToPeg(p, x(i), y(j)) < kBall + 2 * kCell);
    });
  }
  return reached;
}

TEST(ShippedLevels, ReachCheckSeesAFencedPeg) {
  // Peg 0 sits in the middle of the ring built below, and peg 1 stands in the open as the
  // counter-example.
  LevelData l{"fence", {{0, 0, PegTypes::Orange}, {2, 0, PegTypes::Orange}}, {}};
  for (int k = 0; k < 12; ++k) {  // 0.26 apart: no gap a ball fits through
    float a = float(k) * 3.14159265f / 6;
    l.pegs.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), PegTypes::Normal});
  }
  std::vector<bool> reached = reachedPegs(l);
  // The ring leaves gaps of about 0.26 - 0.24 = 0.02, far less than the ball's width of 0.2, so
  // the middle peg is cut off. Peg 2 is the first of the ring and can still be hit from outside.
  EXPECT_FALSE(reached[0]);
  EXPECT_TRUE(reached[1]);
  EXPECT_TRUE(reached[2]);
}

TEST(ShippedLevels, LoadAndMeetTheDesignRules) {
  std::vector<std::string> files = listLevelFiles(std::string(PEGDROP_SOURCE_DIR) + "/content/levels");
  // Without this, a wrong path would give an empty list and the loop would pass without checking a
  // single level.
  ASSERT_GE(files.size(), 6u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    LevelLoadResult r = loadLevelFile(file);  // refuses pegs and bumpers outside the board or overlapping
    // A level that fails to load has no data to look at, so it is reported and skipped, and the
    // remaining files are still checked.
    if (!r.ok()) {
      ADD_FAILURE() << r.error;
      continue;
    }
    const LevelData& l = *r.level;
    EXPECT_FALSE(l.name.empty());
    auto count = [&](auto pred) { return std::count_if(l.pegs.begin(), l.pegs.end(), pred); };
    // Counts the pegs of one kind. The result is signed, which is why its limits are plain ints
    // while those on sizes are unsigned.
    auto kind = [&](PegTypes t) { return count([t](const PegSpec& p) { return p.kind == t; }); };
    EXPECT_GE(l.pegs.size(), 60u);
    EXPECT_LE(l.pegs.size(), 110u);
    EXPECT_GE(kind(PegTypes::Orange), 10);
    EXPECT_LE(kind(PegTypes::Orange), 25);
    EXPECT_GE(kind(PegTypes::BonusBooster), 3);
    EXPECT_GE(kind(PegTypes::Special), 1);
    EXPECT_LE(kind(PegTypes::Special), 2);
    // Either solid kind will do, so the two counts are added before the test.
    EXPECT_GE(kind(PegTypes::SolidWood) + kind(PegTypes::SolidIron), 1);
    EXPECT_LE(l.bouncers.size(), 4u);

    // Run for each level after the mix checks; the peg numbers start from 1 like those in the
    // loader's messages.
    std::vector<bool> reached = reachedPegs(l);
    for (std::size_t k = 0; k < l.pegs.size(); ++k)
      EXPECT_TRUE(reached[k]) << "peg " << k + 1 << " at (" << l.pegs[k].x << ", " << l.pegs[k].y
                              << ") cannot be reached by a ball";
  }
}

}  // namespace
