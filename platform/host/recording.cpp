/*
 * Writes a run down as a script that replays it: a header of comment lines, then steps, input and
 * frame counts, and at the end the results and a checksum. open starts the recording and frame
 * adds to it; finish closes a recording kept in a file, while snapshot builds a complete text at
 * any moment without changing the recorder. Lines before the checksum pass through line, which
 * keeps the file, the text in memory and the running sum in step. Frames are only counted until
 * something has to be written after them.
 */
#include "platform/host/recording.h"

#include <fmt/format.h>

#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/host/options.h"
#include "platform/host/replayable_options.h"
#include "platform/host/script.h"

#ifndef PEGDROP_VERSION
#define PEGDROP_VERSION "unknown"
#endif

namespace pd {

namespace {

// Touch and mouse events share these words; "?" is for kinds that scriptLineFor does not pass.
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

}  // namespace

// Returns nothing for an event the script cannot express, such as a command that is unknown or not
// a game command.
std::optional<std::string> scriptLineFor(const InputEvent& e) {
  using K = InputEvent::Kind;
  std::string line;
  switch (e.kind) {
    case K::TouchDown:
    case K::TouchMove:
    case K::TouchUp:
    case K::TouchCancel:
      line = fmt::format("touch {} {} {}", touchWord(e.kind), e.position.x, e.position.y);
      // Finger 0 is left out of the line; other fingers are written after the position.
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
    case K::Command: {
      const ScriptCommandInfo* c = findScriptCommand(e.key);
      if (!c || !c->gameCommand) return std::nullopt;
      line = e.key + " " + joined(e.args);
      break;
    }
  }
  // Only a line that reads back as one command of the script stands for the event.
  if (line.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  Script s;
  // A true result from parseScript means failure. The count also refuses text that reads as no
  // command or as several.
  if (parseScript(line, s) || s.commands.size() != 1) return std::nullopt;
  return line;
}

// --- Recorder --------------------------------------------------------------------------------

std::string Recorder::open(const std::string& path, const Options& o, const std::string& prefsText,
                           const GameFacts* game) {
  // An empty path is no error: the recording is then kept in memory only.
  if (!path.empty())
    if (std::string err = file_.open(path, "--record " + path); !err.empty())
      return fmt::format("cannot be written: {}", err);
  // Set only once the file is open, so a failed open does not activate the recorder, and line and
  // frame do nothing while it is inactive.
  active_ = true;
  path_ = path;
  checksum_ = kDigestStart;
  line(fmt::format("{}{}", kRecordingFirstLine, kRecordingFormat));
  line(fmt::format("# version {}", PEGDROP_VERSION));
  line("# build " + buildFloatProfile());
  // Without game facts both digests are written as sixteen zeros.
  const ContentIdentity id = game ? game->content : ContentIdentity{};
  line(fmt::format("# content levels={:016x} constants={:016x}", id.levels, id.constants));
  for (auto& [name, value] : recordedOptions(o))
    line(value.empty() ? fmt::format("# option {}", name) : fmt::format("# option {} {}", name, value));
  if (!o.ticketLine.empty()) line("# ticket " + o.ticketLine);
  // Files are never recorded as options: a replay is given them on its own command line.
  if (!o.level.empty()) line("# input --level " + o.level);
  if (!o.soundsDir.empty()) line("# input --sounds " + o.soundsDir);
  line("# prefs " + prefsText);
  return {};
}

void Recorder::line(std::string_view text) {
  if (!active_) return;
  if (file_.isOpen()) {
    file_.write(text);
    file_.write("\n");
  }
  text_.append(text);
  text_ += '\n';
  // Carries the sum on over the text and then its line break, the same bytes the file receives.
  // The add lambda in snapshot must follow the same order, or its checksum would differ from that
  // of finish.
  checksum_ = digestOf("\n", digestOf(text, checksum_));
}

std::string Recorder::snapshot(const Engine& engine) const {
  // Works on copies of the text and the sum, so pending idle frames are shown here yet still
  // counted by the recorder.
  std::string text = text_;
  uint64_t sum = checksum_;
  auto add = [&](const std::string& l) {
    text += l + "\n";
    sum = digestOf("\n", digestOf(l, sum));
  };
  if (idle_ > 0) add(fmt::format("frames {}", idle_));
  if (auto* t = engine.service<Tournament>())
    for (const Submission& s : t->submissions()) add(fmt::format("# submitted {} {}", s.match, s.score));
  add(fmt::format("# trace {:016x}", engine.trace().digest()));
  // The checksum line is not part of its own sum.
  return text + fmt::format("# checksum {:016x}\n", sum);
}

void Recorder::flushIdle() {
  if (idle_ > 0) line(fmt::format("frames {}", idle_));
  idle_ = 0;
}

void Recorder::frame(const JournalFrame& f) {
  if (!active_) return;
  // Frames counted so far ran with the old step, so they are written before the new step line.
  if (f.step != step_) {
    flushIdle();
    line(fmt::format("step {}", f.step));
    step_ = f.step;
  }
  if (!f.events.empty()) {
    // The events reach the first frame of the next "frames N".
    flushIdle();
    for (const InputEvent& e : f.events) {
      // A ticket that came from a server is the recording's ticket, as one given at the start is.
      if (e.kind == InputEvent::Kind::Command && e.key == command::kAnswer && e.args.size() == 2 &&
          e.args[0] == "ticket")
        line("# ticket " + e.args[1]);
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
  // Counted after its events are written. Two quiet frames and then one with a key give "frames
  // 2", the key line, and a new count that starts at 1 with the key's own frame.
  ++idle_;
}

void Recorder::finish(const Engine& engine) {
  // Without an open file the count of idle frames is left as it is, for snapshot to show.
  if (!file_.isOpen()) return;  // one kept in memory only has nothing to finish
  flushIdle();
  if (auto* t = engine.service<Tournament>())
    for (const Submission& s : t->submissions()) line(fmt::format("# submitted {} {}", s.match, s.score));
  line(fmt::format("# trace {:016x}", engine.trace().digest()));
  // Taken after the trace line and written straight to the file, since going through line would
  // change the sum it states.
  const std::string last = fmt::format("# checksum {:016x}", checksum_);
  file_.write(last + "\n");
  file_.close();
}

}  // namespace pd
