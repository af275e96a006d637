/*
 * Keeps the script commands in one constant table, which one function hands out whole and the
 * other searches by name. Both results point into static storage, so they stay valid for the whole
 * run and nobody frees them.
 */
#include "platform/engine/script_commands.h"

#include <algorithm>

namespace pd {

namespace {

using V = ScriptVerb;

// A flag left out of an entry keeps its false default, so wait and quit carry none. The order here
// is the order callers of scriptCommands see.
constexpr ScriptCommandInfo kCommands[] = {
    {.verb = V::Frames, .name = "frames", .personInput = true},
    {.verb = V::Wait, .name = "wait"},
    {.verb = V::Step, .name = "step", .personInput = true},
    {.verb = V::Touch, .name = "touch", .personInput = true},
    {.verb = V::Tap, .name = "tap"},
    {.verb = V::Mouse, .name = "mouse", .personInput = true},
    {.verb = V::Key, .name = "key", .personInput = true},
    {.verb = V::Click, .name = command::kClick, .gameCommand = true},
    {.verb = V::Aim, .name = command::kAim, .gameCommand = true},
    {.verb = V::Platform, .name = command::kPlatform, .gameCommand = true},
    {.verb = V::Answer,
     .name = command::kAnswer,
     .gameCommand = true,
     .personInput = true,
     .endsInText = true},
    {.verb = V::Push, .name = command::kPush, .gameCommand = true, .endsInText = true},
    {.verb = V::Screenshot, .name = command::kScreenshot},
    {.verb = V::Quit, .name = "quit"},
};

}  // namespace

std::span<const ScriptCommandInfo> scriptCommands() {
  return kCommands;
}

const ScriptCommandInfo* findScriptCommand(std::string_view name) {
  // The whole name must match and case counts: "Tap" finds nothing and gives null.
  const auto* it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                [name](const ScriptCommandInfo& c) { return c.name == name; });
  return it == std::end(kCommands) ? nullptr : it;
}

}  // namespace pd
