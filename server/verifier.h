#pragma once
// Verification of one entry: the game's own `verify` replays the recording in a process of its
// own, bounded in time and memory; whatever that process does, the answer is a verdict.
#include <optional>
#include <string>

#include "platform/process/bounded_run.h"
#include "platform/process/replay_worker_process.h"
#include "server/store.h"

namespace pd::server {

struct VerifierConfig {
  std::string game;     // the pegdrop program
  std::string keyFile;  // the tournament's key, for the tickets
  std::string workDir;  // where a recording waits for its replay
  ProcessLimits limits;
  std::string replayer;  // pegdrop-server, whose replayer verifies many entries in one process
  int replaysPerProcess = 200;  // 1: a verify process per entry
};

/// Replays the entry's recording and says whether it reaches its score; nothing when the
/// server itself could not run the replay (the entry waits for another try).
std::optional<Verdict> verifyEntry(const VerifierConfig& config, const Claim& entry,
                                   ReplayWorkerProcess* worker = nullptr);

/// Reads what `pegdrop verify` printed (its exit code, standard output and error) as a verdict;
/// path is the file it was given, left out of the reasons.
Verdict readVerdict(const ProcessResult& run, const std::string& path, double seconds);

}  // namespace pd::server
