#pragma once
// The text of the preferences file, read apart from the store: numbers by key, and the texts
// in an object of their own under "Texts", so a text where a number belongs is still an error.
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pd {

inline constexpr const char* kPrefsTextsKey = "Texts";

struct PrefsFileContent {
  std::map<std::string, std::variant<int, float>> values;
  std::map<std::string, std::string> texts;
  /// Keys whose numbers are out of range (a float beyond float, an integer beyond 32 bits):
  /// left out, the rest kept.
  std::vector<std::string> refused;
  /// What makes the whole text unusable; empty when it was read. Never thrown.
  std::string problem;
};

PrefsFileContent parsePrefsText(std::string_view text);

}  // namespace pd
