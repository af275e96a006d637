#include "platform/host/recording.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/engine/engine.h"
#include "platform/host/options.h"
#include "platform/host/script.h"

#ifndef PEGDROP_VERSION
#define PEGDROP_VERSION "unknown"
#endif

namespace pd {

namespace {

bool readHex(std::string_view s, uint64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && s.size() == 16;
}

// The words of a comment line after its "# " and keyword, or nothing when it is not that keyword.
std::optional<std::string_view> after(std::string_view line, std::string_view keyword) {
  std::string prefix = fmt::format("# {} ", keyword);
  if (line.substr(0, prefix.size()) != prefix) return std::nullopt;
  return line.substr(prefix.size());
}

const char* touchWord(InputEvent::Kind k) {
  using K = InputEvent::Kind;
  switch (k) {
    case K::TouchDown:
    case K::MouseDown:
      return "down";
    case K::TouchMove:
    case K::MouseMove:
      return "move";
    case K::TouchUp:
    case K::MouseUp:
      return "up";
    case K::TouchCancel:
      return "cancel";
    default:
      return "?";
  }
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// The options recordedOptions writes, and the only ones a recording may bring.
constexpr std::string_view kReplayableOptions[] = {
    "--seed",  "--window",      "--platform-submit", "--push",   "--push-requests", "--community-url",
    "--level", "--start-scene", "--sounds",          "--editor", "--mute"};

}  // namespace

std::optional<std::string> readRecordingInfo(std::string_view text, RecordingInfo& out) {
  out = RecordingInfo{};
  if (text.substr(0, std::strlen(kRecordingFirstLine)) != kRecordingFirstLine) return std::nullopt;
  size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    auto bad = [&](std::string_view what) { return fmt::format("line {}: {}", lineNo, what); };
    if (line.empty() || line[0] != '#') continue;
    if (lineNo == 1) {
      auto f = line.substr(std::strlen(kRecordingFirstLine));
      if (std::from_chars(f.data(), f.data() + f.size(), out.format).ptr != f.data() + f.size() ||
          out.format < 1)
        return bad("the recording format is not a number");
      if (out.format > kRecordingFormat)
        return bad(
            fmt::format("format {} is newer than this program reads ({})", out.format, kRecordingFormat));
    } else if (auto v = after(line, "version")) {
      out.version = std::string(*v);
    } else if (auto o = after(line, "option")) {
      auto space = o->find(' ');
      std::string name(o->substr(0, space));
      if (name.size() < 3 || name.substr(0, 2) != "--") return bad("an option must start with --");
      // Only what starts the game the same way: never a file to write, never the bot.
      if (std::find(std::begin(kReplayableOptions), std::end(kReplayableOptions), name) ==
          std::end(kReplayableOptions))
        return bad(fmt::format("{} is not an option a recording may set", name));
      out.options.emplace_back(name,
                               space == std::string_view::npos ? "" : std::string(o->substr(space + 1)));
    } else if (auto p = after(line, "prefs")) {
      out.prefs = std::string(*p);
    } else if (auto s = after(line, "submitted")) {
      Submission sub;
      auto space = s->find(' ');
      if (space == std::string_view::npos) return bad("submitted takes a match number and a score");
      auto m = s->substr(0, space), sc = s->substr(space + 1);
      if (std::from_chars(m.data(), m.data() + m.size(), sub.match).ptr != m.data() + m.size() ||
          std::from_chars(sc.data(), sc.data() + sc.size(), sub.score).ptr != sc.data() + sc.size())
        return bad("submitted takes a match number and a score");
      out.submitted.push_back(sub);
    } else if (auto t = after(line, "trace")) {
      uint64_t d;
      if (!readHex(*t, d)) return bad("trace takes 16 hexadecimal digits");
      out.trace = d;
    } else if (auto c = after(line, "checksum")) {
      uint64_t d;
      if (!readHex(*c, d)) return bad("checksum takes 16 hexadecimal digits");
      out.checksum = d;
      out.checksumMatches = d == digestOf(text.substr(0, start));
    }
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> recordedOptions(const Options& o) {
  std::vector<std::pair<std::string, std::string>> out;
  if (o.seed) out.emplace_back("--seed", std::to_string(*o.seed));
  out.emplace_back("--window", fmt::format("{}x{}", o.windowWidth, o.windowHeight));
  out.emplace_back("--platform-submit", o.platformSubmit);
  out.emplace_back("--push", o.push);
  out.emplace_back("--push-requests", o.pushRequests);
  if (!o.communityUrl.empty()) out.emplace_back("--community-url", o.communityUrl);
  if (!o.level.empty()) out.emplace_back("--level", o.level);
  if (!o.startScene.empty()) out.emplace_back("--start-scene", o.startScene);
  if (!o.soundsDir.empty()) out.emplace_back("--sounds", o.soundsDir);
  if (o.editor) out.emplace_back("--editor", "");
  if (o.mute) out.emplace_back("--mute", "");
  return out;
}

std::optional<std::string> scriptLineFor(const InputEvent& e) {
  using K = InputEvent::Kind;
  std::string line;
  switch (e.kind) {
    case K::TouchDown:
    case K::TouchMove:
    case K::TouchUp:
    case K::TouchCancel:
      line = fmt::format("touch {} {} {}", touchWord(e.kind), e.position.x, e.position.y);
      if (e.id != 0) line += fmt::format(" {}", e.id);
      break;
    case K::MouseDown:
    case K::MouseMove:
    case K::MouseUp:
      line = fmt::format("mouse {} {} {}", touchWord(e.kind), e.position.x, e.position.y);
      break;
    case K::Key:
      line = "key " + e.key;
      break;
    case K::Command:
      if (e.key != "aim" && e.key != "click" && e.key != "platform" && e.key != "push") return std::nullopt;
      line = e.key + " " + joined(e.args);
      break;
  }
  // Only a line that reads back as one command of the script stands for the event.
  if (line.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  Script s;
  if (parseScript(line, s) || s.commands.size() != 1) return std::nullopt;
  return line;
}

// --- Recorder --------------------------------------------------------------------------------

Recorder::~Recorder() {
  if (file_) std::fclose(file_);
}

std::string Recorder::open(const std::string& path, const Options& o, const std::string& prefsText) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return fmt::format("cannot be written: {}", std::strerror(errno));
  path_ = path;
  checksum_ = kDigestStart;
  line(fmt::format("{}{}", kRecordingFirstLine, kRecordingFormat));
  line(fmt::format("# version {}", PEGDROP_VERSION));
  for (auto& [name, value] : recordedOptions(o))
    line(value.empty() ? fmt::format("# option {}", name) : fmt::format("# option {} {}", name, value));
  line("# prefs " + prefsText);
  return {};
}

void Recorder::line(std::string_view text) {
  if (!file_) return;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
  checksum_ = digestOf("\n", digestOf(text, checksum_));
}

void Recorder::flushIdle() {
  if (idle_ > 0) line(fmt::format("frames {}", idle_));
  idle_ = 0;
}

void Recorder::frame(const JournalFrame& f) {
  if (!file_) return;
  if (f.step != step_) {
    flushIdle();
    line(fmt::format("step {}", f.step));
    step_ = f.step;
  }
  if (!f.events.empty()) {
    // The events reach the first frame of the next "frames N".
    flushIdle();
    for (const InputEvent& e : f.events) {
      if (auto text = scriptLineFor(e)) {
        line(*text);
      } else if (!warned_) {
        warned_ = true;  // not in the log: the log is part of the run, and a replay has no such line
        std::fprintf(stderr,
                     "pegdrop: --record %s: frame %lld holds an event a script cannot hold; left out\n",
                     path_.c_str(), static_cast<long long>(f.frame));
      }
    }
  }
  ++idle_;
}

void Recorder::finish(const Engine& engine) {
  if (!file_) return;
  flushIdle();
  if (auto* t = engine.service<Tournament>())
    for (const Submission& s : t->submissions()) line(fmt::format("# submitted {} {}", s.match, s.score));
  line(fmt::format("# trace {:016x}", engine.trace().digest()));
  const std::string last = fmt::format("# checksum {:016x}", checksum_);
  std::fputs(last.c_str(), file_);
  std::fputc('\n', file_);
  const bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  std::fclose(file_);
  file_ = nullptr;
  if (!ok)
    std::fprintf(stderr, "pegdrop: --record %s: the recording could not be written whole\n", path_.c_str());
}

}  // namespace pd
