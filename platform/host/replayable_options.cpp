/*
 * One table ties each option a recording may carry to a setter that checks and stores its text and
 * a getter that gives the text back. Writing a recording walks the table; reading one looks each
 * name up in it, and a name without a row is refused. A new row therefore takes effect in both
 * directions at once, and its setter must accept whatever its getter writes, or the program would
 * refuse its own recordings.
 */
#include "platform/host/replayable_options.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/engine/shown_text.h"
#include "platform/host/option_values.h"
#include "platform/host/options.h"

namespace pd {

namespace {

using Set = std::function<std::string(std::string_view, Options&)>;
// The recorded value of an option, or nothing when the run did not set it ("" for a flag).
using Get = std::function<std::optional<std::string>(const Options&)>;

// What a tournament entry may bring: nothing that changes the board, the rules or the first
// scene. The development keys, another first scene and files of one's own are refused.
enum class Entry : bool { Refused, Allowed };

struct Replayable {
  std::string_view name;
  Set set;
  Get get;
  // A row that leaves this out is allowed in entries, as --seed and --window are; one that changes
  // the match has to say Refused.
  Entry entry = Entry::Allowed;
};

Replayable flag(std::string_view name, bool Options::*field, Entry entry) {
  return {name,
          [name, field](std::string_view v, Options& o) {
            if (!v.empty()) return fmt::format("{} takes no value", name);
            o.*field = true;
            return std::string();
          },
          [field](const Options& o) { return o.*field ? std::optional<std::string>("") : std::nullopt; },
          entry};
}

// An empty field means the option was not set, so an empty value is refused: stored, it would be
// lost when the options are recorded again. The check also means problem is never called with
// empty text, which oneWord needs for its v[0].
Replayable text(std::string_view name, std::string Options::*field, std::string (*problem)(std::string_view),
                Entry entry = Entry::Allowed) {
  return {name,
          [name, field, problem](std::string_view v, Options& o) {
            if (v.empty()) return fmt::format("{} takes a value", name);
            if (std::string p = problem(v); !p.empty()) return fmt::format("{}: {}", name, p);
            o.*field = std::string(v);
            return std::string();
          },
          [field](const Options& o) { return (o.*field).empty() ? std::nullopt : std::optional(o.*field); },
          entry};
}

// A scene name or a link: one word, so that no text of a recording passes for more than a value.
std::string oneWord(std::string_view v) {
  // Read as unsigned, so bytes from 0x80 up, as in UTF-8 text, are not taken for control
  // characters.
  for (unsigned char c : v)
    if (c <= ' ' || c == 0x7f) return "must be one word";
  return v[0] == '-' ? "must not start with -" : "";
}

const std::vector<Replayable>& table() {
  static const std::vector<Replayable> t = {
      {"--seed",
       [](std::string_view v, Options& o) {
         auto seed = unsignedIn(v, 0, UINT64_MAX);
         if (!seed) return fmt::format("--seed: '{}' is not a whole number in 0..{}", shownText(v), UINT64_MAX);
         o.seed = *seed;
         return std::string();
       },
       [](const Options& o) { return o.seed ? std::optional(std::to_string(*o.seed)) : std::nullopt; }},
      {"--window",
       [](std::string_view v, Options& o) {
         // This row's getter never returns nothing, so the size is recorded even when nobody asked
         // for one. Both fields change only after the whole value was read.
         auto size = windowSizeOf(v);
         if (!size) return fmt::format("--window: {}", kWindowUsage);
         o.windowWidth = size->width;
         o.windowHeight = size->height;
         return std::string();
       },
       [](const Options& o) { return std::optional(fmt::format("{}x{}", o.windowWidth, o.windowHeight)); }},
      text("--platform-submit", &Options::platformSubmit, platformSubmitProblem),
      text("--push", &Options::push, pushProblem),
      text("--push-requests", &Options::pushRequests, pushRequestsProblem),
      text("--community-url", &Options::communityUrl, oneWord),
      text("--start-scene", &Options::startScene, oneWord, Entry::Refused),
      flag("--editor", &Options::editor, Entry::Refused),
      flag("--mute", &Options::mute, Entry::Allowed),
  };
  return t;
}

const Replayable* find(std::string_view name) {
  auto& t = table();
  auto it = std::find_if(t.begin(), t.end(), [&](const Replayable& r) { return r.name == name; });
  return it == t.end() ? nullptr : &*it;
}

}  // namespace

bool isReplayableOption(std::string_view name) {
  return find(name) != nullptr;
}

// Needs both a row and its permission: "--editor" is replayable but gives false here, as does an
// unknown name.
bool isEntryOption(std::string_view name) {
  const Replayable* r = find(name);
  return r && r->entry == Entry::Allowed;
}

// Each setter checks before it assigns, so o is unchanged when a problem is returned.
std::string setReplayableOption(std::string_view name, std::string_view value, Options& o) {
  const Replayable* r = find(name);
  if (!r) return fmt::format("{} is not an option a recording may set", shownText(name));
  return r->set(value, o);
}

std::vector<std::pair<std::string, std::string>> recordedOptions(const Options& o) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Replayable& r : table()) {
    // A flag's "" still counts as a value here; only nullopt leaves the option out. Seed 5 with
    // --mute gives ("--seed", "5"), the window size, then ("--mute", ""), in the table's order.
    if (std::optional<std::string> v = r.get(o)) out.emplace_back(std::string(r.name), *v);
  }
  return out;
}

}  // namespace pd
