/*
 * Starts the server, keeps it running until a signal or the end of listening, and shuts it down.
 * The key, the game program and the database are checked before any thread starts, so a bad setup
 * simply returns 2. Worker threads then share one configuration and one stop flag, each with a
 * Store of its own, while the main thread waits or serves HTTP. A failed bind takes the same way
 * out as a normal stop: the flag is set and the threads are joined.
 */
#include "server/tournament_server.h"

#include <fmt/format.h>
#include <httplib.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "server/store.h"
#include "server/tickets.h"
#include "server/verify_worker.h"

namespace fs = std::filesystem;

namespace pd::server {

namespace {

// The handler does nothing but set this flag; the loops below poll it every 100 ms, so a signal is
// noticed within about that time.
std::atomic<bool> stopRequested{false};
extern "C" void onStopSignal(int) { stopRequested = true; }

std::string hostName() {
  std::error_code ec;
  std::string h;
  if (std::FILE* f = std::fopen("/proc/sys/kernel/hostname", "r")) {
    char buf[256] = {};
    if (std::fgets(buf, sizeof buf, f)) h = buf;
    std::fclose(f);
  }
  while (!h.empty() && (h.back() == '\n' || h.back() == ' ')) h.pop_back();
  return h.empty() ? "host" : h;
}

}  // namespace

int runServer(const ServerOptions& o) {
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  std::signal(SIGPIPE, SIG_IGN);

  // Workers on another machine share the store but must have the tournament's own key.
  TicketKey key;
  if (std::string problem = loadTournamentKey(o.keyFile, !o.workerOnly, key); !problem.empty()) {
    std::fprintf(stderr, "pegdrop-server: %s\n", problem.c_str());
    return 2;
  }
  if (!fs::exists(o.game)) {
    std::fprintf(stderr, "pegdrop-server: --game %s: there is no such program\n", o.game.c_str());
    return 2;
  }
  // Opened here rather than in the threads, so that a database failure is still reported as a
  // start-up error.
  std::unique_ptr<Store> httpStore;
  std::vector<std::unique_ptr<Store>> workerStores;
  try {
    if (!o.workerOnly) httpStore = std::make_unique<Store>(o.db);
    for (int i = 0; i < o.workers; ++i) workerStores.push_back(std::make_unique<Store>(o.db));
  } catch (const SqlError& e) {
    std::fprintf(stderr, "pegdrop-server: --db: %s\n", e.what());
    return 2;
  }

  WorkerConfig wc;
  wc.verifier.game = o.game;
  wc.verifier.keyFile = o.keyFile;
  wc.verifier.workDir = (fs::path(o.dataDir) / "replays").string();
  wc.verifier.limits.seconds = o.verifySeconds;
  wc.verifier.limits.memoryBytes = uint64_t(o.verifyMemoryMb) << 20;
  wc.reclaimAfter = o.reclaimAfter;
  wc.verifier.replaysPerProcess = o.replaysPerProcess;
  {
    std::error_code ec;
    // If the link cannot be read this is empty, and VerifyWorker then has a process run for each
    // entry.
    wc.verifier.replayer = fs::read_symlink("/proc/self/exe", ec).string();
  }
  wc.name = hostName();
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  // wc and stop are captured by reference and must outlive the threads, hence the joins at the
  // end; the store pointer is copied for each thread.
  for (auto& s : workerStores)
    threads.emplace_back([&wc, &stop, store = s.get()] {
      VerifyWorker w(wc);
      w.run(*store, stop);
    });

  int code = 0;
  if (o.workerOnly) {
    std::printf("pegdrop-server: %d workers on %s\n", o.workers, workerStores.empty() ? o.db.c_str()
                                                                  : workerStores[0]->db().describe().c_str());
    std::fflush(stdout);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } else {
    TicketDesk desk(key);
    TournamentApi api(*httpStore, desk, o.api);
    httplib::Server http;
    api.mount(http);
    int port = o.port;
    // Port 0 takes whatever port the system gives, and port then holds the real number for the
    // message below.
    const bool bound = port == 0 ? (port = http.bind_to_any_port(o.host)) > 0 : http.bind_to_port(o.host, port);
    if (!bound) {
      std::fprintf(stderr, "pegdrop-server: --listen %s:%d: cannot listen there\n", o.host.c_str(), o.port);
      code = 2;
    } else {
      std::printf("pegdrop-server: listening on http://%s:%d/ (store %s, %d workers)\n", o.host.c_str(), port,
                  httpStore->db().describe().c_str(), o.workers);
      std::fflush(stdout);
      std::thread watcher([&http] {
        while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        http.stop();
      });
      http.listen_after_bind();
      // Listening can also end without a signal; the flag then lets the watcher leave its loop, or
      // the join would wait on.
      stopRequested = true;
      watcher.join();
    }
  }
  stop = true;
  for (std::thread& t : threads) t.join();
  return code;
}

}  // namespace pd::server
