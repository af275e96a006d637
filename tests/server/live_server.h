#pragma once
// pegdrop-server started by a test as its own process, on a free port of loopback, with a data
// folder of the test's; and the calls a player's client makes.
#include <fmt/format.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/process/child_process.h"

namespace pdtest {

inline std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LiveServer {
 public:
  /// Starts it with these options (after --data-dir and --listen); false when no address shows.
  bool start(const std::string& dataDir, std::vector<std::string> options = {}) { return startOn(dataDir, 0, options); }
  /// The same on a given port (0: any free one).
  bool startOn(const std::string& dataDir, int port, std::vector<std::string> options) {
    port_ = port;
    static int started = 0;
    log_ = fmt::format("{}/server-{}.log", dataDir, ++started);
    std::vector<std::string> argv = {PEGDROP_SERVER_BINARY, "--data-dir", dataDir, "--listen", "127.0.0.1:" + std::to_string(port_)};
    argv.insert(argv.end(), options.begin(), options.end());
#if defined(__SANITIZE_ADDRESS__)
    argv.insert(argv.end(), {"--verify-memory", "0"});  // the sanitizer's shadow memory is far above any limit
#endif
    if (!process_.start(argv, log_)) return false;
    static const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+)/)");
    for (int i = 0; i < 2000 && process_.running(); ++i) {
      std::smatch m;
      const std::string text = readAll(log_);
      if (std::regex_search(text, m, listening)) {
        port_ = std::stoi(m[1].str());
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  int port() const { return port_; }
  pd::ChildProcess& process() { return process_; }
  std::string log() const { return readAll(log_); }
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(10, 0);
    return c;
  }

  nlohmann::json ticket(const std::string& player) {
    auto r = client().Post("/api/tickets", nlohmann::json{{"player", player}}.dump(), "application/json");
    if (!r || r->status != 201) return {};
    return nlohmann::json::parse(r->body);
  }
  /// The entry's id, or 0 when it is refused at once.
  int64_t submit(const std::string& recording) {
    auto r = client().Post("/api/entries", recording, "text/plain");
    if (!r || r->status != 202) return 0;
    return nlohmann::json::parse(r->body)["id"].get<int64_t>();
  }
  /// The entry once it is decided (or as it is after the wait).
  nlohmann::json decided(int64_t id, double seconds = 60) {
    nlohmann::json j;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      auto r = client().Get(fmt::format("/api/entries/{}", id));
      if (r && r->status == 200) {
        j = nlohmann::json::parse(r->body);
        if (j["status"] != "pending") break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return j;
  }

 private:
  pd::ChildProcess process_;
  std::string log_;
  int port_ = 0;
};

}  // namespace pdtest
