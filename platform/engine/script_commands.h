#pragma once
// The commands of the headless script: the one table of them. The parser reads a line by it,
// the runner, the recording's bounds and the tournament's entry rules act by it, the recorder
// writes an event back as a line by it, and docs/headless.md lists exactly its commands.
// A game command reaches the game as a command event of its name, which the feature that
// owns it handles (Automation): its name is here, below every feature that registers one.
#include <cstdint>
#include <span>
#include <string_view>

namespace pd {

enum class ScriptVerb : uint8_t {
  Frames,
  Wait,
  Step,
  Touch,
  Tap,
  Mouse,
  Key,
  Click,
  Aim,
  Platform,
  Answer,
  Push,
  Screenshot,
  Quit,
};

namespace command {
inline constexpr const char* kClick = "click";
inline constexpr const char* kAim = "aim";
inline constexpr const char* kPlatform = "platform";
inline constexpr const char* kAnswer = "answer";
inline constexpr const char* kPush = "push";
inline constexpr const char* kScreenshot = "screenshot";
}  // namespace command

struct ScriptCommandInfo {
  ScriptVerb verb;
  std::string_view name;
  /// Reaches the game as a command event of this name, which the recorder writes back as this
  /// command (touches, the mouse and keys are events of their own kinds).
  bool gameCommand = false;
  /// Written by the recorder for a person's input or a tournament server's answer; the other
  /// commands only a script makes, and a tournament entry holds none of them.
  bool personInput = false;
  /// The rest of its line is text (JSON, a server's answer), in which '#' starts no comment.
  bool endsInText = false;
};

/// Every command, in the order the documentation lists them.
std::span<const ScriptCommandInfo> scriptCommands();
/// The command of this name, or null.
const ScriptCommandInfo* findScriptCommand(std::string_view name);

}  // namespace pd
