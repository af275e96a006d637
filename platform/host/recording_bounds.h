#pragma once
// What a recording may cost to replay: about one match, however it was made. A recording comes
// from anyone and verify runs it to its end, so its length is checked before the first frame.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pd {

struct Script;

struct RecordingBounds {
  /// Real seconds a recording may run: the game gives the longest a run of one match takes.
  double seconds = 600;
  /// Frames at most, in every second of that time: a display far faster than the game paces for.
  int framesPerSecond = 240;
  /// Events one frame may get: far above a person's hands, so that one frame cannot hold the file.
  size_t eventsPerFrame = 4096;
  /// Commands per frame on average: a window's recording holds a step, an event or two and a frame count.
  int commandsPerFrame = 4;

  int64_t frames() const { return int64_t(seconds * framesPerSecond); }
  size_t commands() const { return size_t(frames()) * size_t(commandsPerFrame); }
};

/// Checks what a recording's script takes to run, starting at this frame step: returns
/// "line N: problem" for the first command beyond the bounds, or nothing when it fits.
std::optional<std::string> checkRecordingBounds(const Script& script, float firstStep, const RecordingBounds& b);

}  // namespace pd
