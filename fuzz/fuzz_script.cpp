// Any text given as a headless script: commands whose numbers the runner can use as they are,
// or the first bad line with its number. Never a crash, never an exception.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pd::Script s;
  if (auto err = pd::parseScript(text, s)) {
    if (err->line < 1 || !err->message.starts_with("script:")) __builtin_trap();
    return 0;
  }
  for (const pd::ScriptCommand& c : s.commands) {
    if (!std::isfinite(c.number) || !std::isfinite(c.point.x) || !std::isfinite(c.point.y)) __builtin_trap();
    // The runner turns these into whole numbers.
    if ((c.name == "frames" || c.name == "click") && !(c.number >= 0 && c.number <= 2147483647.0))
      __builtin_trap();
  }
  return 0;
}
