// The desktop's tournament client against servers started by the test: an entry on its way
// still reaches the server when the game exits at once, and replies that are not the API's
// (too long, not JSON, no server) end as a failure that says so.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "common/temp_dir.h"
#include "platform/tournament/platform_client.h"

namespace {

// Runs the given routes on a thread of its own. Handlers may capture the test's locals by
// reference, so those have to be declared before the server, which is then destroyed first.
struct FakeServer {
  httplib::Server http;
  std::thread thread;
  int port = 0;
  explicit FakeServer(const std::function<void(httplib::Server&)>& routes) {
    // The routes are set before the thread starts, so no request can arrive while they are being
    // added.
    routes(http);
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeServer() {
    // Ends listen_after_bind, without which the join would not return.
    http.stop();
    thread.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

TEST(DesktopClient, AnEntryOnItsWayReachesTheServerWhenTheGameExitsAtOnce) {
  pdtest::TempDir dir;
  // Guards received, which the server's thread writes and the test's thread reads.
  std::mutex m;
  std::string received;
  FakeServer server([&](httplib::Server& s) {
    s.Post("/api/entries", [&](const httplib::Request& req, httplib::Response& res) {
      // Long enough that the client is being destroyed while its POST is still unanswered, which
      // is the case under test. The sleep comes before the lock, so the lock is not held
      // meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a busy server
      std::lock_guard lock(m);
      received = req.body;
      res.status = 202;
      res.set_content(R"({"id": 1})", "application/json");
    });
    // The entry never gets past pending, so a client that waited for a verdict on exit would
    // overrun the 5 seconds allowed below.
    s.Get("/api/entries/1", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"status": "pending"})", "application/json");
    });
  });
  const auto start = std::chrono::steady_clock::now();
  {
    // The inner scope stands for the game: the client is destroyed right after sendEntry, and that
    // has to let the running POST finish.
    auto client = pd::makeHttpPlatformClient(server.url(), dir / "entries");
    client->sendEntry("# pegdrop recording 1\n");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
      << "the verdict is not waited for";
  std::lock_guard lock(m);
  EXPECT_EQ(received, "# pegdrop recording 1\n");
  // is_empty throws for a folder that does not exist, so this also needs the client to have made
  // it.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "entries")) << "held by the server, not kept";
}

TEST(DesktopClient, AReplyThatIsNotTheApisFailsSayingWhy) {
  // The last body is valid JSON of about 1 MiB, 16 times the 64 KiB allowed, so its length is the
  // one thing wrong with it.
  const struct {
    std::optional<std::string> body;  // nothing: no server at all
    const char* says;
  } table[] = {
      {std::string(R"({"ticket": )"), "unreadable (no ticket in it)"},
      {std::nullopt, "cannot be reached (no connection)"},
      {R"({"ticket": ")" + std::string(1 << 20, 'x') + R"("})", "its answer is longer than 64 KiB"},
  };
  for (const auto& c : table) {
    FakeServer server([&](httplib::Server& s) {
      s.Post("/api/tickets", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 201;
        res.set_content(c.body.value_or(""), "application/json");
      });
    });
    // Without a body the client is pointed at port 1 of loopback, where normally nothing listens,
    // and the fake server goes unused.
    auto client = pd::makeHttpPlatformClient(c.body ? server.url() : "http://127.0.0.1:1", {});
    client->requestTicket("ann");
    std::vector<pd::PlatformAnswer> answers;
    // requestTicket leaves its answer to be collected later, so it is polled for: 500 rounds of 20
    // ms give it about 10 seconds.
    for (int i = 0; i < 500 && answers.empty(); ++i) {
      answers = client->takeAnswers();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(answers.size(), 1u) << c.says;
    // The kind is the same for all of these failures; the text alone tells them apart.
    EXPECT_EQ(answers[0].kind, "ticket-refused");
    EXPECT_NE(answers[0].text.find(c.says), std::string::npos) << answers[0].text;
  }
}

// A server that takes each connection and hangs up before answering: the player is told so,
// and not that the game waited for an answer it never could have had.
TEST(DesktopClient, AServerThatHangsUpIsNotTakenForASlowOne) {
  // A plain socket, because the test needs a connection closed with no HTTP answer at all.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), len), 0);
  ASSERT_EQ(::listen(listener, 8), 0);
  // The address was bound with port 0, so the system chose one; this writes it back into addr,
  // from which the client's URL is made.
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  std::atomic<bool> stop = false;
  std::thread hangUp([&] {
    while (!stop) {
      pollfd p{listener, POLLIN, 0};
      // Waiting 20 ms at a time lets the loop notice stop; a bare accept with no further client
      // would block the join for good.
      if (::poll(&p, 1, 20) != 1) continue;
      const int c = ::accept(listener, nullptr, nullptr);
      // The request is read before closing because closing a socket with unread data can reset the
      // connection instead of ending it in order.
      char request[4096];
      (void)!::read(c, request, sizeof request);
      ::close(c);
    }
  });
  auto client = pd::makeHttpPlatformClient("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)), {});
  client->requestTicket("ann");
  std::vector<pd::PlatformAnswer> answers;
  for (int i = 0; i < 500 && answers.empty(); ++i) {
    answers = client->takeAnswers();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The thread is joined before the assertions: a failed ASSERT returns from the test, and
  // destroying a thread still joinable ends the whole program.
  stop = true;
  hangUp.join();
  ::close(listener);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].kind, "ticket-refused");
  EXPECT_NE(answers[0].text.find("cannot be reached (it closed the connection without a whole answer)"),
            std::string::npos)
      << answers[0].text;
}

}  // namespace
