/*
 * Judges from a recording's text alone whether it may be an entry, giving the first reason against
 * it or an empty string. The checks run from the recording's form, through its options and own
 * files, to the build and content it names, and last to each command of its script. The order
 * matters, since later checks dereference what earlier ones have proved present.
 */
#include "platform/host/entry_rules.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/host/game_facts.h"
#include "platform/host/recording.h"
#include "platform/host/replayable_options.h"
#include "platform/host/script.h"

namespace pd {

namespace {

std::string identityProblem(const RecordingInfo& rec, const GameFacts* game) {
  // The optional profile and content are dereferenced further down, so a recording lacking either
  // must be turned away here, whatever its format number says.
  if (rec.format < kRecordingFormat || !rec.floatProfile || !rec.content)
    return fmt::format("it was made by a recorder of format {} that does not name its build and content",
                       rec.format);
  if (*rec.floatProfile != buildFloatProfile())
    return fmt::format("it was made by a build of the floating-point profile {}, this build is {}",
                       *rec.floatProfile, buildFloatProfile());
  if (!game) return "this build's game does not name its content";
  if (rec.content->levels != game->content.levels)
    return fmt::format("it was made with other levels (digest {:016x}, this build ships {:016x})",
                       rec.content->levels, game->content.levels);
  if (rec.content->constants != game->content.constants)
    return fmt::format("it was made with other game rules (digest {:016x}, this build's are {:016x})",
                       rec.content->constants, game->content.constants);
  return {};
}

std::string inputProblem(const Script& script, const GameFacts& game) {
  for (const ScriptCommand& c : script.commands) {
    // A command that findScriptCommand does not know is refused just like one known but not marked
    // as a person's input.
    if (const ScriptCommandInfo* info = findScriptCommand(c.name); !info || !info->personInput)
      return fmt::format("line {}: '{}' is input only a script makes, not a person", c.line, c.name);
    if (c.verb == ScriptVerb::Key &&
        std::find(game.playerKeys.begin(), game.playerKeys.end(), c.args.at(0)) == game.playerKeys.end())
      return fmt::format("line {}: key {} is not a key the game answers for a player", c.line, c.args[0]);
  }
  return {};
}

}  // namespace

std::string entryProblem(const RecordingInfo& rec, const Script& script, const GameFacts* game) {
  if (!rec.checksum) return "it was never finished: it has no checksum";
  if (rec.linesAfterChecksum > 0)
    return fmt::format("it has {} {} after its checksum", rec.linesAfterChecksum,
                       rec.linesAfterChecksum == 1 ? "line" : "lines");
  for (const auto& [name, value] : rec.options)
    if (!isEntryOption(name)) return fmt::format("it was played with {}, which an entry may not use", name);
  // The body returns at once, so a single file of its own is enough to refuse the recording, and
  // the message names the first.
  for (const auto& [name, file] : rec.inputs)
    return fmt::format("it was played with {} {} of its own", name == "--level" ? "a level" : "sounds", file);
  // Naming no ticket passes here, as does naming one.
  if (rec.tickets > 1) return fmt::format("it names {} tickets; an entry plays one", rec.tickets);
  if (std::string p = identityProblem(rec, game); !p.empty()) return p;
  // The dereference relies on identityProblem, which gives a reason whenever game is null.
  return inputProblem(script, *game);
}

}  // namespace pd
