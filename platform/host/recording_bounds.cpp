#include "platform/host/recording_bounds.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/time.h"
#include "platform/host/script.h"

namespace pd {

namespace {
// The frames a wait of s seconds takes from real time now at this step: the runner waits until
// its clock, a sum of the steps, reaches now + s (less its margin for rounding).
int64_t waitFrames(double now, double s, float step) {
  const double until = now + s - 1e-9;
  int64_t n = std::max<int64_t>(1, int64_t(std::ceil((until - now) / step)));
  while (now + double(n) * step < until) ++n;
  while (n > 1 && now + double(n - 1) * step >= until) --n;
  return n;
}
}  // namespace

// Follows ScriptRunner's reading of the commands: which take a frame, which give the next
// frame an event, how long a wait lasts at the step of its time.
std::optional<std::string> checkRecordingBounds(const Script& script, float firstStep,
                                                const RecordingBounds& b) {
  const int64_t mostFrames = b.frames();
  float step = firstStep;
  int64_t frames = 0;
  double seconds = 0;
  size_t events = 0;  // for the next frame
  auto frame = [&](int64_t n, int line, bool takesEvents = true) -> std::optional<std::string> {
    // A step beyond the longest frame runs as the longest frame.
    const double each = std::min(step, Time::kMaxFrameDelta);
    frames += n;
    seconds += double(n) * each;
    if (takesEvents) events = 0;
    if (frames > mostFrames)
      return fmt::format("line {}: the recording runs more than {} frames, more than one match takes", line,
                         mostFrames);
    if (seconds > b.seconds + 1e-6)
      return fmt::format("line {}: the recording runs more than {} s, more than one match takes", line,
                         b.seconds);
    return std::nullopt;
  };
  auto event = [&](size_t n, int line) -> std::optional<std::string> {
    events += n;
    if (events > b.eventsPerFrame)
      return fmt::format("line {}: more than {} events in one frame", line, b.eventsPerFrame);
    return std::nullopt;
  };
  for (const ScriptCommand& c : script.commands) {
    std::optional<std::string> over;
    switch (c.verb) {
      case ScriptVerb::Frames:
        if (c.number > 0) over = frame(int64_t(c.number), c.line);
        break;
      case ScriptVerb::Wait:
        // Checked in seconds first: a long wait at a short step is too many frames to count.
        if (c.number > b.seconds)
          return fmt::format("line {}: a wait of {} s is longer than one match", c.line, c.number);
        if (c.number > 0)
          over = frame(waitFrames(seconds, c.number, std::min(step, Time::kMaxFrameDelta)), c.line);
        break;
      case ScriptVerb::Step:
        step = float(c.number);
        break;
      case ScriptVerb::Tap:
        over = event(1, c.line);
        if (!over) over = frame(1, c.line);
        events = 1;  // the release, in the frame after
        break;
      case ScriptVerb::Click:
        // A button found takes a frame and gives two events; one not found gives one event and
        // no frame. Counted as the worse of both.
        over = event(2, c.line);
        if (!over) over = frame(1, c.line, false);
        break;
      case ScriptVerb::Quit:
        return std::nullopt;
      case ScriptVerb::Screenshot:
        break;
      case ScriptVerb::Touch:
      case ScriptVerb::Mouse:
      case ScriptVerb::Key:
      case ScriptVerb::Aim:
      case ScriptVerb::Platform:
      case ScriptVerb::Answer:
      case ScriptVerb::Push:
        over = event(1, c.line);
        break;
    }
    if (over) return over;
  }
  // Input after the last frame gets a frame of its own.
  if (events > 0) return frame(1, script.commands.back().line);
  return std::nullopt;
}

}  // namespace pd
