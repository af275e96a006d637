/*
 * Translates a page's query string into arguments for parseOptions. A first pass splits, decodes
 * and collects the known parameters; after it the options are added in a fixed order, whatever
 * their order in the address. Problems are gathered instead of ending the work, and args is filled
 * even then, so the caller must look at problems before using it.
 */
#include "platform/host/page_arguments.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/tournament/platform_client.h"

namespace pd {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Form decoding: "+" is a space and %XX a byte; a broken escape is nothing.
std::optional<std::string> decoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%') {
      // Both digits must lie inside the text, so "%4" at the end is broken. "%41" gives 4 * 16 + 1
      // = 65, the letter A.
      if (i + 2 >= s.size()) return std::nullopt;
      const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// For an unsigned type from_chars takes no sign, and a value above 64 bits is an error, so what
// passes here also fits --seed.
bool wholeNumber(const std::string& s) {
  uint64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

PageArguments pageArguments(std::string_view query, const std::string& servingTournament) {
  PageArguments out;
  std::map<std::string, std::string> given;
  // The last pair sets pos to size() + 1, which ends the loop; an empty query makes one pass with
  // an empty pair.
  for (size_t pos = 0; pos <= query.size();) {
    size_t end = query.find('&', pos);
    if (end == std::string_view::npos) end = query.size();
    std::string_view pair = query.substr(pos, end - pos);
    pos = end + 1;
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    // Splitting comes before decoding, so an escaped "&" or "=" (%26, %3D) stays part of the name
    // or value.
    auto name = decoded(pair.substr(0, eq));
    auto value = decoded(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (!name || !value) {
      out.problems.push_back(fmt::format("page parameter '{}': a broken %-escape", pair));
      continue;
    }
    if (*name != "seed" && *name != "bot" && *name != "tournament" && *name != "player") {
      out.unknown.push_back(*name);
      continue;
    }
    // The first value is kept, but the repeat is still a problem.
    if (given.count(*name)) {
      out.problems.push_back(fmt::format("page parameter {}: given twice", *name));
      continue;
    }
    given[*name] = *value;
  }
  if (auto it = given.find("seed"); it != given.end()) {
    if (wholeNumber(it->second)) {
      out.args.insert(out.args.end(), {"--seed", it->second});
    } else {
      out.problems.push_back(fmt::format(
          "page parameter seed: '{}' is not a whole number in 0..18446744073709551615", it->second));
    }
  }
  if (auto it = given.find("bot"); it != given.end()) {
    // A bare "bot" has an empty value and turns the bot on; "bot=0" is valid and adds nothing.
    if (it->second.empty() || it->second == "1")
      out.args.push_back("--bot");
    else if (it->second != "0")
      out.problems.push_back(fmt::format("page parameter bot: '{}' is not 1 or 0", it->second));
  }
  // A tournament parameter, even a bad one, keeps the serving address from being used.
  if (auto it = given.find("tournament"); it != given.end()) {
    if (it->second == "off") {
      // Offline, even on the tournament's own page.
    } else if (std::string why = platformUrlProblem(it->second); !why.empty()) {
      out.problems.push_back(fmt::format("page parameter tournament: '{}': {} (or off)", it->second, why));
    } else {
      out.args.insert(out.args.end(), {"--platform-url", it->second});
    }
  } else if (!servingTournament.empty()) {
    out.args.insert(out.args.end(), {"--platform-url", servingTournament});
  }
  if (auto it = given.find("player"); it != given.end()) {
    // Counts bytes after decoding, so a letter outside ASCII takes more than one in UTF-8.
    if (it->second.empty() || it->second.size() > kMaxPlayerName)
      out.problems.push_back(fmt::format("page parameter player: a name is 1 to {} bytes", kMaxPlayerName));
    else
      out.args.insert(out.args.end(), {"--player", it->second});
  }
  out.args.insert(out.args.end(),
                  {"--push", std::string("unavailable:") + kPagePushStatus, "--record", kPageRecordingPath});
  return out;
}

}  // namespace pd
