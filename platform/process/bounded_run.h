#pragma once
// Running a program in a process of its own, bounded: killed past its time, refused memory past
// its limit, its output cut at a size. Whatever the program does (crash, hang, grow, flood its
// output), the caller gets a result and goes on. The child dies with its parent.
#include <cstdint>
#include <string>
#include <vector>

namespace pd {

struct ProcessLimits {
  double seconds = 10;          // wall-clock time before it is killed
  uint64_t memoryBytes = 0;     // address space; 0: no limit
  size_t outputBytes = 1 << 20; // of standard output and of standard error, each
};

struct ProcessResult {
  bool started = false;
  int exitCode = -1;     // when it exited
  int signal = 0;        // when a signal ended it
  bool timedOut = false; // killed past its time
  bool outputCut = false;
  std::string out, err;
  std::string problem;   // why it did not start
  bool exited(int code) const { return started && !timedOut && signal == 0 && exitCode == code; }
  /// What happened, in words: "exited with code 2", "was killed by signal 11", "ran past 10 s".
  std::string describe(double seconds) const;
};

/// Runs argv[0] (a path) with the arguments, standard input empty.
ProcessResult runBounded(const std::vector<std::string>& argv, const ProcessLimits& limits);

}  // namespace pd
