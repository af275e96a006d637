#include <fmt/format.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/tournament/match_random.h"
#include "platform/tournament/platform_client.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace pd {

namespace {

constexpr double kVerdictWait = 60;  // seconds an entry is followed before the client gives up

std::string errorOf(const httplib::Result& r) {
  if (!r) return fmt::format("the tournament server does not answer ({})", httplib::to_string(r.error()));
  auto j = json::parse(r->body, nullptr, false);
  if (j.is_object() && j.contains("error") && j["error"].is_string())
    return fmt::format("the tournament server refused it: {}", j["error"].get<std::string>());
  return fmt::format("the tournament server answered {}", r->status);
}

class HttpPlatformClient : public PlatformClient {
 public:
  HttpPlatformClient(std::string url, std::string pendingDir)
      : url_(std::move(url)), pending_(std::move(pendingDir)), thread_([this] { run(); }) {}
  ~HttpPlatformClient() override {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void requestTicket(const std::string& player) override {
    queue([this, player] {
      auto r = client().Post("/api/tickets", json{{"player", player}}.dump(), "application/json");
      if (r && r->status == 201) {
        auto j = json::parse(r->body, nullptr, false);
        if (j.is_object() && j.contains("ticket") && j["ticket"].is_string())
          return answer("ticket", j["ticket"].get<std::string>());
      }
      answer("ticket-refused", errorOf(r));
    });
  }

  void sendEntry(const std::string& recording) override {
    // On disk first: an entry the server has not acknowledged is sent again by the next run.
    const std::string kept = keep(recording);
    queue([this, recording, kept] {
      int64_t id = 0;
      std::string why;
      if (!post(recording, kept, id, why)) return answer("unsent", why);
      follow(id);
    });
  }

  std::vector<PlatformAnswer> takeAnswers() override {
    std::lock_guard lock(m_);
    std::vector<PlatformAnswer> out(answers_.begin(), answers_.end());
    answers_.clear();
    return out;
  }

 private:
  httplib::Client client() const {
    httplib::Client c(url_);
    c.set_connection_timeout(3, 0);
    c.set_read_timeout(10, 0);
    c.set_write_timeout(10, 0);
    return c;
  }

  void answer(std::string kind, std::string text) {
    // One line each: an answer becomes one line of a recording.
    for (char& c : text)
      if (c == '\n' || c == '\r') c = ' ';
    std::lock_guard lock(m_);
    answers_.push_back({std::move(kind), std::move(text)});
  }

  std::string keep(const std::string& recording) {
    if (pending_.empty()) return {};
    std::error_code ec;
    fs::create_directories(pending_, ec);
    const fs::path p = fs::path(pending_) / fmt::format("entry-{:x}.rec", freshRunSeed());
    std::ofstream out(p, std::ios::binary);
    out << recording;
    return out.flush() ? p.string() : std::string();
  }

  // Posts the entry; the kept file goes once the server has it (or has refused it for good).
  bool post(const std::string& recording, const std::string& kept, int64_t& id, std::string& why) {
    auto r = client().Post("/api/entries", recording, "text/plain");
    std::error_code ec;
    if (r && r->status == 202) {
      auto j = json::parse(r->body, nullptr, false);
      id = j.is_object() && j.contains("id") && j["id"].is_number_integer() ? j["id"].get<int64_t>() : 0;
      if (!kept.empty()) fs::remove(kept, ec);
      return id > 0;
    }
    why = errorOf(r);
    if (r && r->status >= 400 && r->status < 500 && r->status != 429 && !kept.empty()) {
      fs::create_directories(fs::path(kept).parent_path() / "refused", ec);
      fs::rename(kept, fs::path(kept).parent_path() / "refused" / fs::path(kept).filename(), ec);
    }
    return false;
  }

  void follow(int64_t id) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kVerdictWait);
    while (std::chrono::steady_clock::now() < end && !stopping()) {
      auto r = client().Get(fmt::format("/api/entries/{}", id));
      if (r && r->status == 200) {
        auto j = json::parse(r->body, nullptr, false);
        const std::string status = j.is_object() ? j.value("status", std::string()) : std::string();
        if (status == "verified")
          return answer("verified", fmt::format("{} {} {}", j.value("score", 0), j.value("rank", 0), j.value("players", 0)));
        if (status == "refused") return answer("refused", j.value("reason", std::string("no reason given")));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    answer("refused", fmt::format("the tournament has not decided entry {} yet", id));
  }

  // Entries an earlier run could not deliver; their answers are not this run's to show.
  void resendKept() {
    std::error_code ec;
    if (pending_.empty() || !fs::is_directory(pending_, ec)) return;
    for (const auto& f : fs::directory_iterator(pending_, ec)) {
      if (!f.is_regular_file() || f.path().extension() != ".rec") continue;
      std::ifstream in(f.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      int64_t id = 0;
      std::string why;
      if (post(text.str(), f.path().string(), id, why))
        std::fprintf(stderr, "pegdrop: an entry kept from an earlier run was sent (entry %lld)\n", (long long)id);
      else
        std::fprintf(stderr, "pegdrop: an entry kept from an earlier run was not sent: %s\n", why.c_str());
    }
  }

  void queue(std::function<void()> job) {
    {
      std::lock_guard lock(m_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
  }
  bool stopping() {
    std::lock_guard lock(m_);
    return stop_;
  }

  void run() {
    resendKept();
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(m_);
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::string url_, pending_;
  std::mutex m_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::deque<PlatformAnswer> answers_;
  bool stop_ = false;
  std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace

std::unique_ptr<PlatformClient> makeHttpPlatformClient(const std::string& url, const std::string& pendingDir) {
  return std::make_unique<HttpPlatformClient>(url, pendingDir);
}

}  // namespace pd
