#pragma once
// Many players at once against a live server: each takes tickets, plays them with the bot
// (honest entries) or raises a recorded score (forged ones), submits them, retrying while the
// server is away, and follows every acknowledged entry to its verdict.
#include <fmt/format.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/trace.h"
#include "platform/process/bounded_run.h"
#include "tests/server/ticketed_recording.h"

namespace pdtest {

struct LoadEntry {
  std::string player;
  nlohmann::json ticket;
  std::string recording;
  int score = 0;  // what the bot reached
  bool honest = true;
  int64_t id = 0;  // once acknowledged
  int posts = 0;   // tries it took
  double sent = 0, posted = 0, decided = 0;  // seconds since the load began: first try, acknowledged, verdict seen
  nlohmann::json verdict;
};

inline double secondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

inline httplib::Client loadClient(int port) {
  httplib::Client c("127.0.0.1", port);
  c.set_connection_timeout(2, 0);
  c.set_read_timeout(10, 0);
  return c;
}

/// Runs fn(i) for i in [0, n) on `threads` threads.
inline void parallelFor(int n, int threads, const std::function<void(int)>& fn) {
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (int i; (i = next.fetch_add(1)) < n;) fn(i);
    });
  for (auto& t : pool) t.join();
}

inline std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Tickets for `players` players, each with one honest entry and `forgedEach` forged ones
/// (their own tickets, the bot's recording with its score raised). Empty on a failure.
inline std::vector<LoadEntry> prepareLoad(int port, const std::string& dir, int players, int forgedEach,
                                          int threads, std::string& problem) {
  std::vector<LoadEntry> out(size_t(players * (1 + forgedEach)));
  std::mutex m;
  parallelFor(players, threads, [&](int p) {
    auto c = loadClient(port);
    const std::string player = fmt::format("player{:02}", p);
    for (int k = 0; k <= forgedEach; ++k) {
      auto r = c.Post("/api/tickets", nlohmann::json{{"player", player}}.dump(), "application/json");
      LoadEntry& e = out[size_t(p * (1 + forgedEach) + k)];
      if (!r || r->status != 201) {
        std::lock_guard lock(m);
        problem = fmt::format("no ticket for {}: {}", player, r ? r->body : "no answer");
        return;
      }
      e.player = player;
      e.ticket = nlohmann::json::parse(r->body);
      e.honest = k == 0;
    }
    LoadEntry& honest = out[size_t(p * (1 + forgedEach))];
    const std::string rec = fmt::format("{}/{}.rec", dir, player), file = fmt::format("{}/{}.ticket", dir, player);
    std::ofstream(file) << honest.ticket["ticket"].get<std::string>() << "\n";
    auto run = pd::runBounded({PEGDROP_BINARY, "--headless", "--bot", "--ticket", file, "--record", rec},
                              {60, 0, 1 << 20});
    std::smatch sm;
    if (!run.exited(0) || !std::regex_search(run.out, sm, std::regex(R"(final score (\d+))"))) {
      std::lock_guard lock(m);
      problem = fmt::format("the bot of {} {}: {}", player, run.describe(60), run.err);
      return;
    }
    const std::string text = slurp(rec);
    for (int k = 0; k <= forgedEach; ++k) {
      LoadEntry& e = out[size_t(p * (1 + forgedEach) + k)];
      e.score = std::stoi(sm[1].str());
      // A forged entry: the honest recording on a ticket of its own, its score raised.
      std::string r = text;
      if (!e.honest) {
        r = std::regex_replace(r, std::regex(R"(# ticket [^\n]*)"), "# ticket " + e.ticket["ticket"].get<std::string>());
        r = std::regex_replace(r, std::regex(R"(# submitted 1 \d+)"), fmt::format("# submitted 1 {}", e.score + 1000 * k));
        r.erase(r.rfind("# checksum "));
        r += fmt::format("# checksum {:016x}\n", pd::digestOf(r));
      }
      e.recording = r;
    }
  });
  if (!problem.empty()) out.clear();
  return out;
}

/// Every client posts its entries, trying again while the server does not answer, then follows
/// each acknowledged entry until it is decided or `seconds` have passed. onAck runs after each
/// acknowledgement (with the count so far), on the client's thread.
inline void runLoad(std::vector<LoadEntry>& entries, int clients, const std::function<int()>& port, double seconds,
                    const std::function<void(int)>& onAck = {}) {
  const auto start = std::chrono::steady_clock::now();
  std::atomic<int> acks{0};
  std::vector<std::vector<size_t>> mine(static_cast<size_t>(clients));
  for (size_t i = 0; i < entries.size(); ++i) mine[i % size_t(clients)].push_back(i);
  parallelFor(clients, clients, [&](int c) {
    for (size_t i : mine[size_t(c)]) {
      LoadEntry& e = entries[i];
      e.sent = secondsSince(start);
      while (secondsSince(start) < seconds && !e.id) {
        ++e.posts;
        auto r = loadClient(port()).Post("/api/entries", e.recording, "text/plain");
        if (r && r->status == 202) {
          e.id = nlohmann::json::parse(r->body)["id"].get<int64_t>();
          e.posted = secondsSince(start);
          if (onAck) onAck(++acks);
        } else if (r && r->status < 500) {
          e.verdict = {{"status", "refused at once"}, {"code", r->status}, {"body", r->body}};
          break;
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      }
    }
    // Round the undecided ones, so that each verdict is seen soon after it is written.
    for (bool waiting = true; waiting && secondsSince(start) < seconds;) {
      waiting = false;
      for (size_t i : mine[size_t(c)]) {
        LoadEntry& e = entries[i];
        if (!e.id || e.decided) continue;
        waiting = true;
        auto r = loadClient(port()).Get(fmt::format("/api/entries/{}", e.id));
        if (!r || r->status != 200) continue;
        auto j = nlohmann::json::parse(r->body);
        if (j["status"] == "pending") continue;
        e.verdict = j;
        e.decided = secondsSince(start);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
}

}  // namespace pdtest
