#pragma once
// Recordings: the input journal of a run, written as a script (docs/headless.md) that
// --script replays. Comments around the script say how the run was started and what it
// reached:
//
//   # pegdrop recording 2            the format; always the first line
//   # version 0.1.0                  the program that made it
//   # build ieee754-...              the floating-point profile of the build that made it
//   # content levels=... constants=...  digests of its shipped levels and of the game's rules
//   # ticket pegdrop-ticket 1 ...    the tournament's ticket the match played, if any
//   # option --seed 5                one line per option the run needs to start the same way
//   # input --level FILE             a file the run read, which a replay is given again
//   # prefs {"SoundVolume":1,...}    the settings the run started with
//   step 0.016666668                 ... the journal: steps, events, frames ...
//   # submitted 1 4520               each score the game submitted: match number, score
//   # trace 0123456789abcdef         digest of the run's trace
//   # checksum 0123456789abcdef      digest of every byte above this line
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/output_file.h"
#include "platform/host/game_facts.h"
#include "platform/tournament/tournament.h"

namespace pd {

class Engine;
struct JournalFrame;
struct Options;

inline constexpr int kRecordingFormat = 2;
inline constexpr const char* kRecordingFirstLine = "# pegdrop recording ";

/// What the comments of a recording hold.
struct RecordingInfo {
  int format = 0;  // 0: the text is not a recording
  std::string version;
  std::optional<std::string> floatProfile;  // "# build"
  std::optional<ContentIdentity> content;
  std::optional<std::string> ticket;  // the ticket's line, checked for its form (the last one)
  int tickets = 0;                    // ticket lines
  std::vector<std::pair<std::string, std::string>> options;  // ("--seed", "5"); value empty for a flag
  std::vector<std::pair<std::string, std::string>> inputs;   // ("--level", "a.json"): never opened
  std::optional<std::string> prefs;
  std::vector<Submission> submitted;
  std::optional<uint64_t> trace;
  std::optional<uint64_t> checksum;
  bool checksumMatches = false;  // the checksum line is there and matches the text above it
  int linesAfterChecksum = 0;    // lines of any kind after the checksum line
};

/// Reads a recording's comments. A text that is not a recording gives format 0 and no error;
/// a recording with a malformed comment, or an option that is not replayable or has a bad
/// value, gives "line N: problem".
std::optional<std::string> readRecordingInfo(std::string_view text, RecordingInfo& out);

/// A line of script that gives this event back, or nothing when the script cannot hold it.
std::optional<std::string> scriptLineFor(const InputEvent& e);

/// Writes a run's journal to a file as it goes, so a run that ends abruptly keeps most of it.
class Recorder {
 public:
  /// Creates the file and writes the header; returns the problem, empty when it is writing.
  /// game: what the game told of itself, when it did.
  std::string open(const std::string& path, const Options& o, const std::string& prefsText,
                   const GameFacts* game = nullptr);
  /// Sees each frame's journal entry (the engine's journal observer).
  void frame(const JournalFrame& f);
  /// Writes what is pending and the footer, and closes the file.
  void finish(const Engine& engine);
  /// The recording as it would be finished now, the file left as it is: a whole recording of
  /// the run so far (a tournament entry, made at the start of the frame after its submission).
  std::string snapshot(const Engine& engine) const;
  bool active() const { return active_; }
  /// The first failed write, empty while all went through.
  const std::string& problem() const { return file_.problem(); }

 private:
  void line(std::string_view text);
  void flushIdle();
  OutputFile file_;   // not open: the recording is kept in memory only (an empty path)
  std::string text_;  // everything written so far
  bool active_ = false;
  std::string path_;
  uint64_t checksum_ = 0;
  int64_t idle_ = 0;  // frames waiting for their "frames N" line
  float step_ = -1;
  bool warned_ = false;
};

}  // namespace pd
