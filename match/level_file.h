#pragma once
// Level files: the pegs and bumpers of one board, read from content/levels/*.json and checked
// before anything is laid out, so a broken file is refused with a message instead of a bad board.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/peg_types.h"

namespace pegdrop {

/// Where pegs and bumpers may lie, in world units: round pegs by their centre, bricks and bumpers
/// with their whole outline.
inline constexpr float kBoardMinX = -2.6f;
inline constexpr float kBoardMaxX = 2.6f;
inline constexpr float kBoardMinY = -3.6f;
inline constexpr float kBoardMaxY = 3.4f;

/// The match interface under the top strip (the touch-chain bar and the booster slots) keeps
/// above this height, and every peg and bumper keeps its whole outline below it, so nothing of
/// the board is ever drawn under the interface.
inline constexpr float kHudBottomY = 3.4f;

/// Peg sizes in world units.
inline constexpr float kPegRadius = 0.12f;
inline constexpr float kBrickLength = 0.36f;
inline constexpr float kBrickThickness = 0.12f;

/// Defaults of a bumper that leaves them out.
inline constexpr float kDefaultBouncerRadius = 0.3f;
inline constexpr float kDefaultBouncerPower = 1.5f;
/// Bumpers a level may have. The smallest is ten times the distance the physics keeps shapes
/// apart by, half a ball: tinier circles bounce unreliably, and the physics leaves out a circle of
/// 1e-4 or less. The largest is a fifth of the board's width. The power runs from a soft bump to
/// three times the incoming speed.
inline constexpr float kMinBouncerRadius = 0.05f;
inline constexpr float kMaxBouncerRadius = 1.0f;
inline constexpr float kMinBouncerPower = 0.5f;
inline constexpr float kMaxBouncerPower = 3.0f;

/// More than this cannot fit the board without overlapping; the cap also bounds the checks.
inline constexpr std::size_t kMaxLevelItems = 1000;

/// One peg. A brick's long side runs along its angle (degrees, counter-clockwise from +x).
struct PegSpec {
  float x = 0, y = 0;
  PegTypes kind = PegTypes::Normal;
  bool brick = false;
  float angle = 0;
};

/// One bumper: a circle that throws the ball back power times as fast.
struct BouncerSpec {
  float x = 0, y = 0, radius = kDefaultBouncerRadius, power = kDefaultBouncerPower;
};

struct LevelData {
  std::string name;
  std::vector<PegSpec> pegs;
  std::vector<BouncerSpec> bouncers;
};

/// Either a checked level or the reason it was refused.
struct LevelLoadResult {
  std::optional<LevelData> level;
  /// "<file>: <problem>" when level is empty; pegs and bumpers are counted from 1.
  std::string error;

  bool ok() const { return level.has_value(); }
};

/// Reads and checks one level file. A missing "name" becomes the file's stem.
LevelLoadResult loadLevelFile(const std::string& path);

/// Checks the text of a level file; nameForErrors starts every error message.
LevelLoadResult parseLevel(std::string_view text, const std::string& nameForErrors);

/// The *.json files of dir (hidden ones skipped), as paths in name order; empty when dir
/// cannot be listed.
std::vector<std::string> listLevelFiles(const std::string& dir);

/// Signed distance from (x, y) to the outline of the peg: negative inside it.
float distanceToPeg(const PegSpec& peg, float x, float y);

}  // namespace pegdrop
