// Any bytes that reach a trace line as text (a script's words, a message): always one JSON
// string that a strict reader takes, and unchanged when the bytes were UTF-8 already.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/engine/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string quoted = pd::jsonQuote(text);
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(quoted);
  } catch (const nlohmann::json::exception&) {
    __builtin_trap();
  }
  if (!j.is_string()) __builtin_trap();
  if (quoted.find("\\ufffd") == std::string::npos && j.get<std::string>() != text) __builtin_trap();
  return 0;
}
