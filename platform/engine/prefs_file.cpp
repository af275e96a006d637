#include "platform/engine/prefs_file.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace pd {

PrefsFileContent parsePrefsText(std::string_view text) {
  PrefsFileContent out;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    // Drop the library's "[json.exception...] " tag; the rest says where and what.
    std::string msg = e.what();
    if (auto close = msg.find("] "); msg.starts_with("[") && close != std::string::npos)
      msg.erase(0, close + 2);
    out.problem = "not valid JSON: " + msg;
    return out;
  }
  if (!j.is_object()) {
    out.problem = "the top level is not an object";
    return out;
  }
  for (auto& [key, v] : j.items()) {
    if (v.is_number_integer()) {
      // Unsigned too: a huge positive integer is out of range, not negative.
      const bool fits = v.is_number_unsigned()
                            ? v.get<uint64_t>() <= uint64_t(INT32_MAX)
                            : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
      if (fits)
        out.values[key] = int(v.get<int64_t>());
      else
        out.refused.push_back(key);
    } else if (v.is_number_float()) {
      // A float written back must read again: beyond float it would come back as infinity.
      const double d = v.get<double>();
      if (std::isfinite(d) && std::fabs(d) <= FLT_MAX)
        out.values[key] = float(d);
      else
        out.refused.push_back(key);
    } else if (key == kPrefsTextsKey && v.is_object()) {
      for (auto& [tk, tv] : v.items()) {
        if (!tv.is_string()) {
          out.problem = fmt::format("\"{}.{}\" is not a text", key, tk);
          return out;
        }
        out.texts[tk] = tv.get<std::string>();
      }
    } else {
      out.problem = fmt::format("\"{}\" is not a number", key);
      return out;
    }
  }
  return out;
}

}  // namespace pd
