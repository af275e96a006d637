// The browser's tournament client: the conversation carried by the page's fetch. Requests run
// beside the frame loop; their replies come back between frames, as the desktop's come from
// its thread. Each request is bounded by the reply wait and the reply size, whatever the other
// end sends.
#include <emscripten.h>
#include <fmt/format.h>

#include <functional>
#include <map>

#include "platform/tournament/platform_client.h"
#include "platform/tournament/server_conversation.h"

namespace pd {
class PageTransport;
}

// Called by the page when a request or a timer of the transport is done.
extern "C" EMSCRIPTEN_KEEPALIVE void pd_page_request_done(pd::PageTransport* owner, int id, int status,
                                                          int length);

namespace pd {

namespace {

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off

// status: the HTTP status; -1 no connection, -2 no whole answer within the wait, -3 an answer
// longer than the limit. The body waits in Module.pegdropRequests until it is copied.
EM_JS(void, pageRequest, (void* owner, int id, const char* method, const char* url, const char* body,
                          int bodySize, const char* type, int waitMs, int maxBytes), {
  var all = Module.pegdropRequests || (Module.pegdropRequests = {});
  var key = owner + ':' + id;
  var ctl = new AbortController();
  var job = {ctl: ctl, status: 0, bytes: new Uint8Array(0), why: 0};
  all[key] = job;
  var timer = setTimeout(function() { job.why = -2; ctl.abort(); }, waitMs);
  var finish = function(status) {
    clearTimeout(timer);
    if (all[key] !== job) return;  // forgotten: the client has gone
    job.status = status;
    _pd_page_request_done(owner, id, status, job.bytes.length);
    delete all[key];
  };
  var init = {method: UTF8ToString(method), signal: ctl.signal, cache: 'no-store', redirect: 'error'};
  if (type) {
    init.body = HEAPU8.slice(body, body + bodySize);
    init.headers = {'Content-Type': UTF8ToString(type)};
  }
  fetch(UTF8ToString(url), init).then(function(res) {
    if (!res.body) return finish(res.status);
    var reader = res.body.getReader(), parts = [], size = 0;
    var next = function() {
      return reader.read().then(function(r) {
        if (r.done) {
          var bytes = new Uint8Array(size), at = 0;
          parts.forEach(function(p) { bytes.set(p, at); at += p.length; });
          job.bytes = bytes;
          return finish(res.status);
        }
        size += r.value.length;
        if (size > maxBytes) {
          job.why = -3;
          ctl.abort();
          return finish(-3);
        }
        parts.push(r.value);
        return next();
      });
    };
    return next();
  }).catch(function() {
    finish(job.why || -1);
  });
});

EM_JS(void, pageRequestCopy, (void* owner, int id, char* buffer), {
  var job = (Module.pegdropRequests || {})[owner + ':' + id];
  if (job) HEAPU8.set(job.bytes, buffer);
});

EM_JS(void, pageAfter, (void* owner, int id, int ms), {
  var all = Module.pegdropRequests || (Module.pegdropRequests = {});
  var key = owner + ':' + id;
  var job = {ctl: null, bytes: new Uint8Array(0)};
  all[key] = job;
  setTimeout(function() {
    if (all[key] !== job) return;
    delete all[key];
    _pd_page_request_done(owner, id, 0, 0);
  }, ms);
});

// Nothing of this owner calls back any more.
EM_JS(void, pageForget, (void* owner), {
  var all = Module.pegdropRequests || {}, prefix = owner + ':';
  Object.keys(all).forEach(function(k) {
    if (k.indexOf(prefix) != 0) return;
    if (all[k].ctl) all[k].ctl.abort();
    delete all[k];
  });
});

// clang-format on

std::string failureOf(int status) {
  switch (status) {
    case -2:
      return fmt::format("no whole answer within {:.0f} s", kServerReplyWait);
    case -3:
      return fmt::format("its answer is longer than {} KiB", kMaxServerReplyBytes >> 10);
    default:
      return "no connection";
  }
}

}  // namespace

class PageTransport : public ServerTransport {
 public:
  explicit PageTransport(std::string url) : url_(std::move(url)) {}
  ~PageTransport() override { pageForget(this); }

  void send(const ServerRequest& q, std::function<void(ServerReply)> done) override {
    const int id = next_++;
    waiting_[id] = [done = std::move(done)](int status, std::string body) {
      ServerReply r;
      r.answered = status > 0;
      r.status = status > 0 ? status : 0;
      if (r.answered)
        r.body = std::move(body);
      else
        r.failure = failureOf(status);
      done(std::move(r));
    };
    pageRequest(this, id, q.method.c_str(), (url_ + q.path).c_str(), q.body.data(), int(q.body.size()),
                q.type.empty() ? nullptr : q.type.c_str(), int(kServerReplyWait * 1000),
                int(kMaxServerReplyBytes));
  }

  void after(double seconds, std::function<void()> fn) override {
    const int id = next_++;
    waiting_[id] = [fn = std::move(fn)](int, const std::string&) { fn(); };
    pageAfter(this, id, int(seconds * 1000));
  }

  double now() override { return emscripten_get_now() / 1000.0; }

  void done(int id, int status, int length) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    auto fn = std::move(it->second);
    waiting_.erase(it);
    std::string body(size_t(length > 0 ? length : 0), '\0');
    if (length > 0) pageRequestCopy(this, id, body.data());
    fn(status, std::move(body));
  }

 private:
  std::string url_;  // http://HOST:PORT, the page's own origin when it was served by the tournament
  int next_ = 1;
  std::map<int, std::function<void(int, std::string)>> waiting_;
};

std::unique_ptr<PlatformClient> makeHttpPlatformClient(const std::string& url,
                                                       const std::string& pendingDir) {
  return std::make_unique<ConversationOver<PageTransport>>(url, pendingDir);
}

}  // namespace pd

void pd_page_request_done(pd::PageTransport* owner, int id, int status, int length) {
  owner->done(id, status, length);
}
