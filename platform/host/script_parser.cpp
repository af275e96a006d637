/*
 * Turns script text into a list of checked commands. parseScript cuts the text into lines, drops
 * comments and blank lines, and hands what is left to parseLine, which finds the verb in the
 * command table, checks the words that follow and fills one ScriptCommand. Problems travel back as
 * plain strings, where empty means success, and parseScript puts the line number in front of the
 * first one and stops. The ranges enforced here are what let the script runner cast counts,
 * fingers and button indices to integers without checks of its own.
 */
#include "platform/host/script.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/engine/number_text.h"
#include "platform/engine/shown_text.h"
#include "platform/engine/time.h"
#include "platform/tournament/platform_client.h"

namespace pd {

namespace {

// Split on the same whitespace as std::isspace in the C locale, without a stream per line: a
// recording can hold half a million lines.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Each word is copied out of the line, so the result does not depend on the script text staying
// alive.
std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    // Trailing whitespace ends the scan with start equal to i; without this test "quit " would
    // gain an empty second word and fail its word count.
    if (i > start) out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// An empty line counts as blank too, since all_of over nothing is true; parseLine relies on this
// to have a first word.
bool blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), isSpace);
}

// Bounds that keep every number of a script finite as a float and within an int: a pixel far
// beyond any window, an angle of many turns, a button index no screen has.
constexpr double kMaxPixel = 1e5;
constexpr double kMaxDegrees = 1e6;
constexpr double kMaxButtonIndex = 1e6;

bool toNumber(const std::string& s, double& out) {
  return readNumber(s, out);
}

// The text after the first n words of a line, trimmed.
std::string restAfter(std::string_view line, int n) {
  // Skips n words with the whitespace before each, then trims both ends. The spacing inside the
  // rest survives, which joining words again would lose: n = 2 on "push message  a  b " gives "a
  // b". With n words or fewer in the line the result is empty.
  size_t i = 0;
  for (int k = 0; k < n; ++k) {
    while (i < line.size() && std::isspace((unsigned char)line[i])) ++i;
    while (i < line.size() && !std::isspace((unsigned char)line[i])) ++i;
  }
  while (i < line.size() && std::isspace((unsigned char)line[i])) ++i;
  size_t end = line.size();
  while (end > i && std::isspace((unsigned char)line[end - 1])) --end;
  return std::string(line.substr(i, end - i));
}

// Floats are read as floats: a recording's shortest text of a float gives that float back.
bool toFloat(const std::string& s, float& out) {
  return readNumber(s, out);
}

// A single letter or digit, or a key's name as the window gives it ("Escape", "Left Shift").
bool validKey(const std::string& k) {
  if (k.size() == 1) return (k[0] >= 'A' && k[0] <= 'Z') || (k[0] >= '0' && k[0] <= '9');
  // A longer name must start with a capital, so "Escape" passes and "escape" does not.
  if (k.empty() || k.size() > 24 || k[0] < 'A' || k[0] > 'Z') return false;
  return std::all_of(k.begin(), k.end(),
                     [](char ch) { return std::isalnum((unsigned char)ch) || ch == ' '; });
}

// platform match|exit|progression|tutorial, or platform submit ok|none|fail REASON.
std::string parsePlatform(std::string_view raw, const std::vector<std::string>& w, ScriptCommand& c) {
  if (w.size() < 2) return "platform takes an event: platform match|exit|progression|tutorial|submit";
  const std::string& ev = w[1];
  if (ev == "match" || ev == "exit" || ev == "progression" || ev == "tutorial") {
    if (w.size() != 2) return fmt::format("platform {} takes nothing more", ev);
    // The args start at the event, without the word "platform", because the command's name already
    // carries that.
    c.args = {ev};
    return {};
  }
  if (ev != "submit")
    return fmt::format("platform: '{}' is not match, exit, progression, tutorial or submit", shownText(ev));
  if (w.size() < 3) return "platform submit takes ok, none or fail REASON";
  if (w[2] == "ok" || w[2] == "none") {
    if (w.size() != 3) return fmt::format("platform submit {} takes nothing more", w[2]);
    c.args = {ev, w[2]};
    return {};
  }
  if (w[2] != "fail") return fmt::format("platform submit: '{}' is not ok, none or fail", shownText(w[2]));
  // Taken from the raw line after "platform submit fail", so a reason of several words keeps its
  // own spacing.
  std::string reason = restAfter(raw, 3);
  if (reason.empty()) return "platform submit fail needs a REASON";
  c.args = {ev, "fail", reason};
  return {};
}

// Parses one non-empty line; returns an error message or empty.
std::string parseLine(std::string_view raw, ScriptCommand& c) {
  // The caller passes no blank line, so w[0] exists.
  auto w = words(raw);
  const ScriptCommandInfo* info = findScriptCommand(w[0]);
  if (!info) return fmt::format("unknown command '{}'", shownText(w[0]));
  c.verb = info->verb;
  c.name = w[0];
  // n counts the command's own name: need(2, ...) means the name and one argument.
  auto need = [&](size_t n, const char* usage) -> std::string {
    return w.size() == n ? std::string() : fmt::format("{} takes {}", c.name, usage);
  };
  // Reads X from word at and Y from the word after it, so callers check the word count first. The
  // range is tested on doubles, and only then are the values read again as the floats that are
  // kept.
  auto point = [&](size_t at) -> std::string {
    double x, y;
    if (!toNumber(w[at], x) || !toNumber(w[at + 1], y))
      return fmt::format("{}: X and Y must be numbers", c.name);
    if (x < 0 || y < 0) return fmt::format("{}: X and Y are window pixels and cannot be negative", c.name);
    if (x > kMaxPixel || y > kMaxPixel)
      return fmt::format("{}: X and Y are window pixels, at most {}", c.name, kMaxPixel);
    toFloat(w[at], c.point.x);  // in range now
    toFloat(w[at + 1], c.point.y);
    return {};
  };
  switch (c.verb) {
    case ScriptVerb::Frames:
    case ScriptVerb::Wait: {
      const bool frames = c.verb == ScriptVerb::Frames;
      if (auto e = need(2, frames ? "one count: frames N" : "one duration: wait S"); !e.empty()) return e;
      if (!toNumber(w[1], c.number) || c.number < 0)
        return fmt::format("{}: '{}' is not a number of 0 or more", c.name, shownText(w[1]));
      // Only frames must be whole: "wait 2.5" is fine, "frames 2.5" is an error.
      if (frames && c.number != std::floor(c.number))
        return fmt::format("frames: '{}' is not a whole number", shownText(w[1]));
      if (c.number > 1e7) return fmt::format("{}: '{}' is too large", c.name, shownText(w[1]));
      return {};
    }
    case ScriptVerb::Step: {
      if (auto e = need(2, "one duration: step S"); !e.empty()) return e;
      float step;
      if (!toFloat(w[1], step) || step < Time::kMinFrameDelta || step > 1)
        return fmt::format("step: '{}' is not a number of seconds from {} to 1", shownText(w[1]), Time::kMinFrameDelta);
      // A double holds a float exactly, so the runner's cast back to float gives the same step
      // that was checked here.
      c.number = step;
      return {};
    }
    case ScriptVerb::Touch:
      if (w.size() != 4 && w.size() != 5)
        return "touch takes a phase, a point and an optional finger: touch down|move|up|cancel X Y [F]";
      if (w[1] != "down" && w[1] != "move" && w[1] != "up" && w[1] != "cancel")
        return fmt::format("touch: '{}' is not down, move, up or cancel", shownText(w[1]));
      c.args = {w[1]};
      // Without a finger the number stays at its default, so the touch belongs to finger 0.
      if (w.size() == 5) {
        if (w[4].size() != 1 || w[4][0] < '0' || w[4][0] > '9')
          return fmt::format("touch: finger '{}' is not a number from 0 to 9", shownText(w[4]));
        c.number = w[4][0] - '0';
      }
      return point(2);
    case ScriptVerb::Mouse:
      if (auto e = need(4, "a phase and a point: mouse down|move|up X Y"); !e.empty()) return e;
      if (w[1] != "down" && w[1] != "move" && w[1] != "up")
        return fmt::format("{}: '{}' is not down, move or up", c.name, shownText(w[1]));
      c.args = {w[1]};
      return point(2);
    case ScriptVerb::Tap:
      if (auto e = need(3, "a point: tap X Y"); !e.empty()) return e;
      return point(1);
    case ScriptVerb::Key: {
      // The whole rest of the line is the key, because a name such as "Left Shift" has a space in
      // it.
      const std::string name = restAfter(raw, 1);
      if (name.empty()) return "key takes one key: key NAME";
      if (!validKey(name))
        return fmt::format("key: '{}' is not a key (A-Z, 0-9 or a name such as Escape)", shownText(name));
      c.args = {name};
      return {};
    }
    case ScriptVerb::Click:
      if (w.size() != 2 && w.size() != 3)
        return "click takes a handler and an optional index: click HANDLER [K]";
      c.args = {w[1]};
      // A click without an index keeps the default number 0 and so asks for index 0.
      if (w.size() == 3) {
        if (!toNumber(w[2], c.number) || c.number < 0 || c.number != std::floor(c.number) ||
            c.number > kMaxButtonIndex)
          return fmt::format("click: index '{}' is not a whole number in 0..{}", shownText(w[2]), kMaxButtonIndex);
      }
      return {};
    case ScriptVerb::Aim:
      if (auto e = need(2, "one angle: aim DEGREES"); !e.empty()) return e;
      if (!toNumber(w[1], c.number) || std::fabs(c.number) > kMaxDegrees)
        return fmt::format("aim: '{}' is not a number in -{}..{}", shownText(w[1]), kMaxDegrees, kMaxDegrees);
      // The runner forwards this text, not the number; the number serves here to check the range.
      c.args = {w[1]};
      return {};
    case ScriptVerb::Platform:
      return parsePlatform(raw, w, c);
    case ScriptVerb::Answer:
      // Three words at least means the text taken below cannot be empty.
      if (w.size() < 3 || !isPlatformAnswerKind(std::string(w[1])))
        return "answer takes a kind (ticket, ticket-refused, verified, refused, unsent) and a text";
      c.args = {std::string(w[1]), restAfter(raw, 2)};
      return {};
    case ScriptVerb::Push:
      if (w.size() < 3 || (w[1] != "message" && w[1] != "token"))
        return "push takes message JSON or token TEXT";
      c.args = {w[1], restAfter(raw, 2)};
      return {};
    case ScriptVerb::Screenshot: {
      std::string file = restAfter(raw, 1);
      if (file.empty()) return "screenshot takes a file: screenshot FILE";
      c.args = {file};
      return {};
    }
    case ScriptVerb::Quit:
      return need(1, "nothing");
  }
  // Each case above returns, so this is reached only by a verb of the table that has no case in
  // this switch.
  return fmt::format("unknown command '{}'", shownText(c.name));
}

}  // namespace

std::optional<ScriptError> parseScript(std::string_view text, Script& out, size_t maxCommands) {
  // Commands gather in a local script, so an error return leaves the caller's out as it was.
  Script script;
  // A bounded script takes its room at once: growing by doubling would hold up to twice what it keeps.
  if (maxCommands != SIZE_MAX)
    script.commands.reserve(std::min<size_t>(std::count(text.begin(), text.end(), '\n') + 1, maxCommands));
  int lineNo = 0;
  size_t pos = 0;
  // The test is <= so that an empty text, or the empty piece after a final newline, still gets a
  // pass as a blank line. The last line sets pos to size + 1, past this limit.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Blank and comment lines count as well, so the number in an error matches the line in the
    // file.
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string_view::npos) {
      // '#' starts a comment, except inside the JSON of a push message.
      auto w = words(line.substr(0, hash));
      // The words before the '#' decide. In "frames 5 # pause" the verb does not end in text, so
      // "frames 5 " is left. A line that starts with '#' has no verb and is cut to nothing. For a
      // verb whose info has endsInText set, the line stays whole, '#' included.
      const ScriptCommandInfo* info = w.empty() ? nullptr : findScriptCommand(w[0]);
      if (!info || !info->endsInText) line = line.substr(0, hash);
    }
    if (blank(line)) {
      if (end == text.size()) break;
      continue;
    }
    // Tested after blank lines are skipped, so comments use up none of the limit, and before
    // parsing: with a limit of 3, a fourth command is reported as too many even if it is malformed
    // too.
    if (script.commands.size() == maxCommands)
      return ScriptError{lineNo, fmt::format("script:{}: more than {} commands", lineNo, maxCommands)};
    // A fresh command for each line, so a number or point that the line leaves out has its default
    // and not the previous line's value.
    ScriptCommand c;
    c.line = lineNo;
    std::string err = parseLine(line, c);
    if (!err.empty()) return ScriptError{lineNo, fmt::format("script:{}: {}", lineNo, err)};
    script.commands.push_back(std::move(c));
    if (end == text.size()) break;
  }
  out = std::move(script);
  return std::nullopt;
}

}  // namespace pd
