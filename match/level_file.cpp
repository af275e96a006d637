/*
 * Turns the JSON text of a level into checked pegs and bumpers, or into a single message saying
 * why it was refused. loadLevelFile reads the file and hands its text to parseLevel, which runs
 * readLevel: parse, read each item with its own limits, then compare the items with each other.
 * The helpers below it don't return errors; they throw a Refusal at the first problem, and
 * parseLevel catches it and puts the file's name in front. So a level that comes back has passed
 * every check here, and a refused one carries no partial data.
 */
#include "match/level_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/det_math.h"
#include "platform/engine/file_read.h"

namespace pegdrop {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Slack for coordinates written with a few decimals that sit exactly on a limit.
constexpr float kSlack = 1e-4f;
// Shifting 4 left by 20 bits gives 4194304 bytes, or 4 MiB, the limit handed to the file reader.
constexpr std::size_t kMaxFileBytes = 4u << 20;
constexpr float kPi = 3.14159265358979f;

// Thrown inside the parser only; parseLevel turns it into the "<file>: <problem>" text.
struct Refusal {
  std::string problem;
};

[[noreturn]] void refuse(std::string problem) {
  throw Refusal{std::move(problem)};
}

// Shortest form that still reads as a number with a fraction: 3.1, 0.0, -2.75.
std::string num(float v) {
  // A whole number such as 3 formats without a point and gets ".0" added. Text holding a point, an
  // exponent ("1e+20"), "inf" or "nan" has one of the searched characters and stays as it is.
  std::string s = fmt::format("{}", v);
  if (s.find_first_of(".eain") == std::string::npos) s += ".0";
  return s;
}

std::string quoted(const std::string& s) {
  // Text from the file is cut after 40 bytes, so one long value cannot flood the error message.
  constexpr std::size_t kMax = 40;
  return "\"" + (s.size() > kMax ? s.substr(0, kMax) + "..." : s) + "\"";
}

const char* typeName(const json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "true/false";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a text";
  if (v.is_array()) return "a list";
  return "an object";
}

// A number field of an item; fallback when the field may be left out.
float number(const json& item, const char* key, const std::string& where, std::optional<float> fallback) {
  // Callers pass nullopt as the fallback to make the field compulsory. A field that is present but
  // null counts as given and is refused by the type check below.
  auto it = item.find(key);
  if (it == item.end()) {
    if (!fallback) refuse(fmt::format("{}: {} is missing", where, key));
    return *fallback;
  }
  if (!it->is_number()) refuse(fmt::format("{}: {} must be a number, not {}", where, key, typeName(*it)));
  double d = it->get<double>();
  // The range is checked while the value is still a double, because converting one beyond the
  // float range is undefined behaviour. A value such as 1e39 is refused here.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
    refuse(fmt::format("{}: {} is not a finite number", where, key));
  return float(d);
}

struct Corners {
  float x[4], y[4];
};

// Gives the corners counter-clockwise, starting from the one at plus half the length and plus half
// the thickness before rotation. At 90 degrees that corner's offset (0.18, 0.06) becomes about
// (-0.06, 0.18), so the long side stands upright.
Corners brickCorners(const PegSpec& p) {
  const pd::det::SinCos t = pd::det::sinCos(p.angle * kPi / 180.0f);
  const float c = t.cos, s = t.sin;
  float hx = kBrickLength / 2, hy = kBrickThickness / 2;
  const float lx[4] = {hx, -hx, -hx, hx}, ly[4] = {hy, hy, -hy, -hy};
  Corners k;
  for (int i = 0; i < 4; ++i) {
    k.x[i] = p.x + c * lx[i] - s * ly[i];
    k.y[i] = p.y + s * lx[i] + c * ly[i];
  }
  return k;
}

bool inBoard(float x, float y) {
  return x >= kBoardMinX - kSlack && x <= kBoardMaxX + kSlack && y >= kBoardMinY - kSlack &&
         y <= kBoardMaxY + kSlack;
}

std::string boardText() {
  return fmt::format("(x {}..{}, y {}..{})", num(kBoardMinX), num(kBoardMaxX), num(kBoardMinY),
                     num(kBoardMaxY));
}

// The highest point of a peg's outline.
float pegTop(const PegSpec& p) {
  if (!p.brick) return p.y + kPegRadius;
  Corners k = brickCorners(p);
  return std::max({k.y[0], k.y[1], k.y[2], k.y[3]});
}

// Takes the item's top rather than its centre, so the caller works out the highest point for its
// shape. A round peg at y 3.4 is still inside the board, but its top at 3.52 is refused here; its
// centre can go no higher than about 3.28.
void refuseUnderHud(const std::string& what, float x, float y, float top) {
  if (top > kHudBottomY + kSlack)
    refuse(
        fmt::format("{} at ({}, {}) reaches under the match interface (its top at y {:.2f}; the "
                    "interface starts at {})",
                    what, num(x), num(y), top, num(kHudBottomY)));
}

bool pegInBoard(const PegSpec& p) {
  if (!p.brick) return inBoard(p.x, p.y);
  Corners k = brickCorners(p);
  // The board is a rectangle with sides along the axes, so a brick whose four corners are inside
  // lies inside entirely.
  for (int i = 0; i < 4; ++i)
    if (!inBoard(k.x[i], k.y[i])) return false;
  return true;
}

// Separating axes of two rectangles: they overlap unless some edge normal splits them.
bool bricksOverlap(const PegSpec& a, const PegSpec& b) {
  Corners ka = brickCorners(a), kb = brickCorners(b);
  for (const PegSpec* p : {&a, &b}) {
    const pd::det::SinCos t = pd::det::sinCos(p->angle * kPi / 180.0f);
    // Opposite edges are parallel, so two normals per brick are enough, four axes in all.
    const float axes[2][2] = {{t.cos, t.sin}, {-t.sin, t.cos}};
    for (const auto& ax : axes) {
      float minA = FLT_MAX, maxA = -FLT_MAX, minB = FLT_MAX, maxB = -FLT_MAX;
      for (int i = 0; i < 4; ++i) {
        float pa = ka.x[i] * ax[0] + ka.y[i] * ax[1], pb = kb.x[i] * ax[0] + kb.y[i] * ax[1];
        minA = std::min(minA, pa), maxA = std::max(maxA, pa);
        minB = std::min(minB, pb), maxB = std::max(maxB, pb);
      }
      // Bricks that only touch count as apart. Two unrotated bricks with centres 0.36 apart on x
      // meet at one value, 0.18 from each centre, and pass.
      if (maxA <= minB + kSlack || maxB <= minA + kSlack) return false;
    }
  }
  return true;
}

// Farthest any part of a peg lies from its centre: half a brick's diagonal.
const float kPegReach = pd::det::hypot(kBrickLength / 2, kBrickThickness / 2);

bool pegsOverlap(const PegSpec& a, const PegSpec& b) {
  float dx = a.x - b.x, dy = a.y - b.y;
  // Compares squared distances to skip the costly tests for far pairs: centres about 0.38 or more
  // apart cannot overlap. The reach of a brick, about 0.19, is larger than a round peg's radius of
  // 0.12, so the shortcut holds for mixed and round pairs too.
  if (dx * dx + dy * dy >= 4 * kPegReach * kPegReach) return false;
  if (a.brick && b.brick) return bricksOverlap(a, b);
  // A round peg overlaps when its centre is closer to the other outline than its own radius. For
  // two round pegs that means centres less than about 0.24 apart.
  if (a.brick) return distanceToPeg(a, b.x, b.y) < kPegRadius - kSlack;
  return distanceToPeg(b, a.x, a.y) < kPegRadius - kSlack;
}

// n is the peg's place counted from 1 and appears only in messages. The shape and angle must be
// read before the board and interface checks, since a brick's corners depend on both.
PegSpec readPeg(const json& item, std::size_t n) {
  std::string where = fmt::format("peg {}", n);
  if (!item.is_object()) refuse(fmt::format("{}: must be an object, not {}", where, typeName(item)));
  PegSpec p;
  p.x = number(item, "x", where, std::nullopt);
  p.y = number(item, "y", where, std::nullopt);

  auto kind = item.find("kind");
  if (kind == item.end()) refuse(where + ": kind is missing");
  if (!kind->is_string()) refuse(fmt::format("{}: kind must be a text, not {}", where, typeName(*kind)));
  auto type = pegTypeFromName(kind->get_ref<const std::string&>());
  if (!type) refuse(fmt::format("{}: kind {} is not a peg kind", where, quoted(kind->get<std::string>())));
  p.kind = *type;

  if (auto shape = item.find("shape"); shape != item.end()) {
    if (!shape->is_string()) refuse(fmt::format("{}: shape must be a text, not {}", where, typeName(*shape)));
    const std::string& s = shape->get_ref<const std::string&>();
    if (s != "round" && s != "brick")
      refuse(fmt::format("{}: shape {} is not round or brick", where, quoted(s)));
    p.brick = s == "brick";
  }
  // Read for round pegs as well, so a wrong type is refused there even though a round outline
  // ignores the angle.
  p.angle = number(item, "angle", where, 0.0f);

  if (!pegInBoard(p))
    refuse(fmt::format("{} at ({}, {}) lies outside the board {}", where, num(p.x), num(p.y), boardText()));
  refuseUnderHud(where, p.x, p.y, pegTop(p));
  return p;
}

BouncerSpec readBouncer(const json& item, std::size_t n) {
  std::string where = fmt::format("bouncer {}", n);
  if (!item.is_object()) refuse(fmt::format("{}: must be an object, not {}", where, typeName(item)));
  BouncerSpec b;
  b.x = number(item, "x", where, std::nullopt);
  b.y = number(item, "y", where, std::nullopt);
  b.radius = number(item, "radius", where, kDefaultBouncerRadius);
  b.power = number(item, "power", where, kDefaultBouncerPower);
  if (b.radius < kMinBouncerRadius || b.radius > kMaxBouncerRadius)
    refuse(fmt::format("{}: radius must be from {} to {}, not {}", where, num(kMinBouncerRadius),
                       num(kMaxBouncerRadius), num(b.radius)));
  if (b.power < kMinBouncerPower || b.power > kMaxBouncerPower)
    refuse(fmt::format("{}: power must be from {} to {}, not {}", where, num(kMinBouncerPower),
                       num(kMaxBouncerPower), num(b.power)));
  // The whole circle must fit, unlike a round peg, which is held to the board by its centre alone.
  bool inside = b.x - b.radius >= kBoardMinX - kSlack && b.x + b.radius <= kBoardMaxX + kSlack &&
                b.y - b.radius >= kBoardMinY - kSlack && b.y + b.radius <= kBoardMaxY + kSlack;
  if (!inside)
    refuse(fmt::format("{} at ({}, {}) with radius {} lies outside the board {}", where, num(b.x), num(b.y),
                       num(b.radius), boardText()));
  refuseUnderHud(where, b.x, b.y, b.y + b.radius);
  return b;
}

// Returns a reference into doc, which must therefore outlive the result. The empty list for a
// missing optional key is static, so that reference stays valid too.
const json& list(const json& doc, const char* key, bool required) {
  static const json kEmpty = json::array();
  auto it = doc.find(key);
  if (it == doc.end()) {
    if (required) refuse(fmt::format("has no {}", key));
    return kEmpty;
  }
  if (!it->is_array()) refuse(fmt::format("{} must be a list, not {}", key, typeName(*it)));
  // Checked before any item is read, because checkOverlaps compares every pair: 1000 pegs already
  // make 499500 comparisons.
  if (it->size() > kMaxLevelItems)
    refuse(fmt::format("has {} {}; at most {} fit the board", it->size(), key, kMaxLevelItems));
  return *it;
}

// Pegs or bumpers on top of each other leave a board the ball cannot play fairly.
void checkOverlaps(const LevelData& level) {
  const auto& pegs = level.pegs;
  for (std::size_t j = 0; j < pegs.size(); ++j)
    for (std::size_t i = 0; i < j; ++i) {
      if (!pegsOverlap(pegs[i], pegs[j])) continue;
      if (!pegs[i].brick && !pegs[j].brick)
        refuse(fmt::format("pegs {} and {} overlap (centres {:.3f} apart; round pegs need {})", i + 1, j + 1,
                           pd::det::hypot(pegs[i].x - pegs[j].x, pegs[i].y - pegs[j].y), num(2 * kPegRadius)));
      refuse(fmt::format("pegs {} and {} overlap", i + 1, j + 1));
    }
  const auto& bouncers = level.bouncers;
  for (std::size_t j = 0; j < bouncers.size(); ++j) {
    const BouncerSpec& b = bouncers[j];
    for (std::size_t i = 0; i < j; ++i)
      if (pd::det::hypot(b.x - bouncers[i].x, b.y - bouncers[i].y) < b.radius + bouncers[i].radius - kSlack)
        refuse(fmt::format("bouncers {} and {} overlap", i + 1, j + 1));
    // The distance is negative when the bumper's centre lies inside the peg, so that case is
    // caught by the same comparison.
    for (std::size_t i = 0; i < pegs.size(); ++i)
      if (distanceToPeg(pegs[i], b.x, b.y) < b.radius - kSlack)
        refuse(fmt::format("bouncer {} overlaps peg {}", j + 1, i + 1));
  }
}

LevelData readLevel(std::string_view text, const std::string& file) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    std::string msg = e.what();
    // Drop the library's "[json.exception...] " tag; the rest says where and what.
    if (auto close = msg.find("] "); msg.starts_with("[") && close != std::string::npos)
      msg.erase(0, close + 2);
    refuse("not valid JSON: " + msg);
  }
  if (!doc.is_object()) refuse(fmt::format("must hold a JSON object, not {}", typeName(doc)));

  LevelData level;
  if (auto name = doc.find("name"); name != doc.end()) {
    if (!name->is_string()) refuse(fmt::format("name must be a text, not {}", typeName(*name)));
    level.name = name->get<std::string>();
  } else {
    // The name falls back to the stem of the name given for errors, so "levels/07.json" yields
    // "07". A name that is present but empty is kept.
    level.name = fs::path(file).stem().string();
  }

  const json& pegs = list(doc, "pegs", true);
  if (pegs.empty()) refuse("has no pegs");
  for (std::size_t i = 0; i < pegs.size(); ++i) level.pegs.push_back(readPeg(pegs[i], i + 1));
  const json& bouncers = list(doc, "bouncers", false);
  for (std::size_t i = 0; i < bouncers.size(); ++i) level.bouncers.push_back(readBouncer(bouncers[i], i + 1));

  // Needs both lists complete, and relies on the sizes already checked for each item.
  checkOverlaps(level);
  return level;
}

}  // namespace

float distanceToPeg(const PegSpec& peg, float x, float y) {
  float dx = x - peg.x, dy = y - peg.y;
  if (!peg.brick) return pd::det::hypot(dx, dy) - kPegRadius;
  // Into the brick's own frame, then the usual box distance.
  const pd::det::SinCos t = pd::det::sinCos(peg.angle * kPi / 180.0f);
  const float c = t.cos, s = t.sin;
  // fabs folds the point into one quarter of the brick, so one corner stands for all four. Each
  // value is then the distance past that side, negative while within it.
  float lx = std::fabs(c * dx + s * dy) - kBrickLength / 2;
  float ly = std::fabs(-s * dx + c * dy) - kBrickThickness / 2;
  float outside = pd::det::hypot(std::max(lx, 0.0f), std::max(ly, 0.0f));
  // At most one term is nonzero. A point 0.28 along the long axis gives 0.1 outside; the centre
  // gives -0.06, the distance to the nearer long side.
  return outside + std::min(std::max(lx, ly), 0.0f);
}

LevelLoadResult parseLevel(std::string_view text, const std::string& nameForErrors) {
  try {
    return {readLevel(text, nameForErrors), {}};
  } catch (const Refusal& r) {
    return {std::nullopt, nameForErrors + ": " + r.problem};
  } catch (const std::exception& e) {
    // Nothing thrown passes the reader, not even a failed allocation.
    return {std::nullopt, nameForErrors + ": cannot be read: " + e.what()};
  }
}

LevelLoadResult loadLevelFile(const std::string& path) {
  pd::FileText file = pd::readRegularFile(path, kMaxFileBytes);
  if (!file.text) return {std::nullopt, path + ": " + file.problem};
  return parseLevel(*file.text, path);
}

std::vector<std::string> listLevelFiles(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  // The error code versions are used so that a folder that cannot be opened ends the loop at once
  // with an empty list instead of throwing.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    std::string name = p.filename().string();
    if (p.extension() == ".json" && !name.starts_with(".") && it->is_regular_file(ec))
      files.push_back(p.string());
  }
  // Directory iteration has no fixed order, so the names are sorted. The comparison is by
  // character, which puts "10.json" before "2.json".
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return fs::path(a).filename().string() < fs::path(b).filename().string();
  });
  return files;
}

}  // namespace pegdrop
