// Any text found as the settings file: values that write back as they were read, or a
// problem in words. Never a crash, never an exception.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/engine/prefs_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pd::PrefsFileContent c = pd::parsePrefsText(text);
  if (!c.problem.empty()) return 0;
  for (auto& [key, v] : c.values)
    if (auto* f = std::get_if<float>(&v); f && !std::isfinite(*f)) __builtin_trap();
  for (const std::string& key : c.refused)
    if (c.values.count(key)) __builtin_trap();
  return 0;
}
