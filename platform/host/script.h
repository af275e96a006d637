#pragma once
// The headless script: one command a line, '#' starts a comment. The commands are those of
// the table in platform/engine/script_commands.h; docs/headless.md describes each.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/script_commands.h"

namespace pd {

class Engine;

struct ScriptCommand {
  int line = 0;
  ScriptVerb verb = ScriptVerb::Frames;
  std::string name;  // the verb's name, as the table has it
  std::vector<std::string>
      args;  // the words after the name (the rest of the line for push message/token and fail reasons)
  double number = 0;  // frames N, wait S, step S, aim DEGREES, click K, touch finger
  Vec2 point;         // touch, tap and mouse positions
};

struct Script {
  std::vector<ScriptCommand> commands;
};

struct ScriptError {
  int line;
  std::string message;  // "script:LINE: ..."
};

/// Parses a whole script; the first bad line is an error and nothing of the script is kept.
/// A script of more than maxCommands commands is an error too, found before it takes the memory.
std::optional<ScriptError> parseScript(std::string_view text, Script& out, size_t maxCommands = SIZE_MAX);

/// Feeds a script to the engine, one frame at a time.
class ScriptRunner {
 public:
  ScriptRunner(Script script, Engine& engine) : script_(std::move(script)), engine_(engine) {}
  /// Runs the commands due before the next frame and adds that frame's input events.
  /// Returns false when the script has ended and no frame is wanted for it.
  bool beforeFrame(std::vector<InputEvent>& events);
  bool finished() const { return finished_; }
  /// The real time step of the next frame: the script's last step command, else fallback.
  float step(float fallback) const { return step_ >= 0 ? step_ : fallback; }

 private:
  void runHook(const ScriptCommand& c, const std::string& hook, const std::vector<std::string>& args);
  Script script_;
  Engine& engine_;
  size_t next_ = 0;
  int64_t framesLeft_ = 0;
  double waitUntil_ = -1;
  float step_ = -1;
  std::vector<InputEvent> carry_;  // events for the frame after this one (tap and click releases)
  bool finished_ = false;
};

}  // namespace pd
