// The desktop's tournament client: the conversation carried over sockets on a thread of its
// own, so that a slow server never holds up a frame.
#include <fmt/format.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/tournament/platform_client.h"
#include "platform/tournament/server_conversation.h"

namespace pd {

namespace {

using Clock = std::chrono::steady_clock;

class SocketTransport : public ServerTransport {
 public:
  explicit SocketTransport(std::string url) : url_(std::move(url)), thread_([this] { run(); }) {}
  ~SocketTransport() override {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void send(const ServerRequest& request, std::function<void(ServerReply)> done) override {
    at(Clock::now(), [this, request, done = std::move(done)] { done(exchange(request)); });
  }
  void after(double seconds, std::function<void()> fn) override {
    at(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)),
       std::move(fn));
  }
  double now() override { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

 private:
  // One request, bounded in time and size whatever the other end does.
  ServerReply exchange(const ServerRequest& q) const {
    httplib::Client c(url_);
    c.set_connection_timeout(3, 0);
    c.set_read_timeout(std::chrono::duration<double>(kServerReplyWait));
    c.set_write_timeout(std::chrono::duration<double>(kServerReplyWait));
    httplib::Request req;
    req.method = q.method;
    req.path = q.path;
    if (!q.type.empty()) {
      req.body = q.body;
      req.set_header("Content-Type", q.type);
    }
    ServerReply out;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(kServerReplyWait));
    bool tooLarge = false, tooSlow = false;
    req.content_receiver = [&](const char* data, size_t n, uint64_t, uint64_t) {
      tooLarge = out.body.size() + n > kMaxServerReplyBytes;
      tooSlow = Clock::now() > end;
      if (tooLarge || tooSlow) return false;
      out.body.append(data, n);
      return true;
    };
    httplib::Response res;
    httplib::Error err = httplib::Error::Success;
    const bool sent = c.send(req, res, err);
    if (tooLarge || tooSlow) {
      out.body.clear();
      out.failure = tooLarge ? fmt::format("its answer is longer than {} KiB", kMaxServerReplyBytes >> 10)
                             : fmt::format("no whole answer within {:.0f} s", kServerReplyWait);
      return out;
    }
    if (!sent) {
      // A read fails on the wait running out and on the server hanging up alike; only the
      // clock tells them apart (the read's own wait starts after the request went). A server
      // that hangs up while the request is still going makes the write fail instead.
      const bool hungUp = (err == httplib::Error::Read && Clock::now() < end) || err == httplib::Error::Write;
      out.failure = err == httplib::Error::Connection ? "no connection"
                    : hungUp                          ? "it closed the connection without a whole answer"
                    : err == httplib::Error::Read     ? fmt::format("no answer within {:.0f} s", kServerReplyWait)
                                                      : httplib::to_string(err);
      return out;
    }
    out.answered = true;
    out.status = res.status;
    return out;
  }

  void at(Clock::time_point due, std::function<void()> job) {
    {
      std::lock_guard lock(m_);
      jobs_.emplace(due, std::move(job));
    }
    wake_.notify_all();
  }

  // At the end of the run the requests already due still go (an entry on its way reaches the
  // server before the game exits), each bounded by the reply wait; the later looks do not.
  void run() {
    std::unique_lock lock(m_);
    for (;;) {
      if (jobs_.empty() || jobs_.begin()->first > Clock::now()) {
        if (stop_) return;
        if (jobs_.empty())
          wake_.wait(lock);
        else
          wake_.wait_until(lock, jobs_.begin()->first);
        continue;
      }
      std::function<void()> job = std::move(jobs_.begin()->second);
      jobs_.erase(jobs_.begin());
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::string url_;
  std::mutex m_;
  std::condition_variable wake_;
  std::multimap<Clock::time_point, std::function<void()>> jobs_;  // in order of their moment
  bool stop_ = false;
  std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace

std::unique_ptr<PlatformClient> makeHttpPlatformClient(const std::string& url,
                                                       const std::string& pendingDir) {
  return std::make_unique<ConversationOver<SocketTransport>>(url, pendingDir);
}

}  // namespace pd
