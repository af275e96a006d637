#pragma once
// A program started in the background and left running: for tools and tests that start a
// server or a worker, stop it, or kill it at a moment of their choosing. It is killed when the
// thread that started it ends, so a crashed test leaves nothing running: start it from a
// thread that outlives it.
#include <string>
#include <vector>

namespace pd {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // kills it if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// Starts argv[0] (a path) with standard output and error appended to outputFile. False when
  /// it could not start.
  bool start(const std::vector<std::string>& argv, const std::string& outputFile);
  bool running();
  /// Sends a signal (15 asks it to stop, 9 kills it at once).
  void signal(int number);
  /// Waits for its end, at most seconds (then kills it); returns its exit code, or 128 + the
  /// signal that ended it.
  int wait(double seconds);
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  int status_ = -1;
};

}  // namespace pd
