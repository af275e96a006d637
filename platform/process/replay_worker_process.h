#pragma once
// A long-lived replay worker: one process that answers many requests, one at a time, over its
// standard input and output. A request is one line; the answer is the lines the worker prints
// up to a line "#end CODE". A request that takes past its time, or a worker that dies, ends as
// a result like a bounded run's, and the worker is started afresh for the next request.
#include <string>
#include <vector>

#include "platform/process/bounded_run.h"

namespace pd {

class ReplayWorkerProcess {
 public:
  /// The program and its arguments; the limits bound the whole process (memory) and each
  /// request (seconds, output).
  ReplayWorkerProcess(std::vector<std::string> argv, ProcessLimits limits);
  ~ReplayWorkerProcess();
  ReplayWorkerProcess(const ReplayWorkerProcess&) = delete;
  ReplayWorkerProcess& operator=(const ReplayWorkerProcess&) = delete;

  /// Sends one request line and waits for its answer: exitCode is the CODE of "#end CODE"; out
  /// holds the answer's lines that are JSON objects, err the others.
  ProcessResult ask(const std::string& request);
  /// Requests answered by the running process (0 after a restart).
  int answered() const { return answered_; }
  void stop();

 private:
  bool start(std::string& problem);
  std::vector<std::string> argv_;
  ProcessLimits limits_;
  int pid_ = -1, in_ = -1, out_ = -1;
  std::string buffer_;
  int answered_ = 0;
};

/// In the worker: its error output joins its standard output, so an answer is one stream.
void joinErrorToOutput();

}  // namespace pd
