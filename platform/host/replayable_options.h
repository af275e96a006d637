#pragma once
// The options a recording carries: those that start a run the same way. Never a file to read
// or write, never the bot or a limit: a recording comes from anyone, and its options are read
// as values of these names only, never as a command line.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pd {

struct Options;

/// Whether a recording may bring this option.
bool isReplayableOption(std::string_view name);
/// Whether a tournament entry's recording may bring it (a replayable option that leaves the
/// match as every player gets it).
bool isEntryOption(std::string_view name);

/// Sets a replayable option from its recorded value (empty for a flag). Returns the problem,
/// naming the option, or empty when it is set.
std::string setReplayableOption(std::string_view name, std::string_view value, Options& o);

/// The replayable options of a run, as a recording writes them: ("--seed", "5"), value empty
/// for a flag.
std::vector<std::pair<std::string, std::string>> recordedOptions(const Options& o);

}  // namespace pd
