#pragma once
// Checks of one headless run, read from its trace. Each check sees every event in order and
// then says what it found wrong; add one by adding a class to the table in trace_checks.cpp.
#include <istream>
#include <string>
#include <vector>

namespace soak {

struct Limits {
  /// A run that goes on longer than this much game time has hung somewhere.
  double maxGameSeconds = 400;
  /// Warning and error lines a run is expected to write (an outside service at fault), exactly.
  std::vector<std::string> allowedLogLines;
};

/// Reads a whole trace; returns one text per problem ("frame F: ..."), empty for a sound run.
std::vector<std::string> checkTrace(std::istream& trace, const Limits& limits = {});

}  // namespace soak
