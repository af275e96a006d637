#pragma once
// A verification worker: takes pending entries from the store's queue one at a time, has each
// replayed in a bounded process, and writes the verdict. Many workers (threads of one server,
// or `pegdrop-server worker` on other machines) share one queue; each entry gets one verdict.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "server/store.h"
#include "server/verifier.h"

namespace pd::server {

struct WorkerConfig {
  VerifierConfig verifier;
  std::string name = "worker";  // names its claims (host and process make it unique)
  double idleSeconds = 0.1;     // the wait before it looks again when the queue is empty
  int64_t reclaimAfter = 60;    // seconds after which another worker may take a claimed entry
  int maxAttempts = 3;          // claims of one entry before it is refused as unverifiable
};

/// The current Unix time in seconds.
int64_t unixNow();

class VerifyWorker {
 public:
  explicit VerifyWorker(WorkerConfig c);
  /// Claims and decides one entry; false when there was none to claim.
  bool once(Store& store);
  /// Works until stop is set.
  void run(Store& store, const std::atomic<bool>& stop);
  int64_t decided() const { return decided_; }

 private:
  WorkerConfig c_;
  std::unique_ptr<ReplayWorkerProcess> replayer_;
  std::string token_;
  int64_t decided_ = 0;
};

}  // namespace pd::server
