#include "server/verify_worker.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "platform/tournament/match_random.h"

namespace pd::server {

int64_t unixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

VerifyWorker::VerifyWorker(WorkerConfig c) : c_(std::move(c)) {
  if (c_.verifier.replaysPerProcess > 1 && !c_.verifier.replayer.empty())
    replayer_ = std::make_unique<ReplayWorkerProcess>(
        std::vector<std::string>{c_.verifier.replayer, "replayer", "--key", c_.verifier.keyFile}, c_.verifier.limits);
  // Unique among the workers of every machine: a claim names its holder.
  token_ = fmt::format("{}-{:x}", c_.name, freshRunSeed());
}

bool VerifyWorker::once(Store& store) {
  const int64_t now = unixNow();
  auto claim = store.claim(token_, now, now - c_.reclaimAfter);
  if (!claim) return false;
  std::optional<Verdict> v;
  // An entry whose replays keep taking their worker down is refused instead of taken forever.
  if (claim->attempts > c_.maxAttempts) {
    v = Verdict{};
    v->reason = fmt::format("its replay was interrupted {} times", claim->attempts - 1);
  } else {
    // A fresh process now and then: whatever a replay left behind goes with it.
    if (replayer_ && replayer_->answered() >= c_.verifier.replaysPerProcess) replayer_->stop();
    v = verifyEntry(c_.verifier, *claim, replayer_.get());
  }
  if (!v) return true;  // the claim lapses and the entry is tried again
  // Two entries of one ticket decided at once on PostgreSQL: the loser sees the winner next time.
  for (int tries = 0; tries < 3; ++tries) {
    try {
      if (store.decide(*claim, *v, unixNow())) ++decided_;
      return true;
    } catch (const SqlError&) {
      if (tries == 2) throw;
    }
  }
  return true;
}

void VerifyWorker::run(Store& store, const std::atomic<bool>& stop) {
  while (!stop) {
    bool worked = false;
    try {
      worked = once(store);
    } catch (const SqlError& e) {
      std::fprintf(stderr, "pegdrop-server: %s: %s\n", c_.name.c_str(), e.what());
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (!worked) std::this_thread::sleep_for(std::chrono::duration<double>(c_.idleSeconds));
  }
}

}  // namespace pd::server
