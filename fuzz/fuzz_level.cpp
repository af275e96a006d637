// Any text given as a level file: a checked level whose every piece lies on the board, or a
// refusal that names the file. Never a crash, never an exception.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "match/level_file.h"

using namespace pegdrop;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LevelLoadResult r = parseLevel(text, "fuzz.json");
  if (!r.ok()) {
    if (!r.error.starts_with("fuzz.json: ")) __builtin_trap();
    return 0;
  }
  const LevelData& l = *r.level;
  if (l.pegs.empty() || l.pegs.size() > kMaxLevelItems || l.bouncers.size() > kMaxLevelItems) __builtin_trap();
  for (const PegSpec& p : l.pegs)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.angle)) __builtin_trap();
  for (const BouncerSpec& b : l.bouncers)
    if (!(b.radius >= kMinBouncerRadius) || !(b.power > 0) || !std::isfinite(b.power)) __builtin_trap();
  return 0;
}
