// The HTTP interface over loopback, with the store behind it and no workers.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "common/temp_dir.h"
#include "server/http_api.h"
#include "server/verify_worker.h"
#include "tests/server/ticketed_recording.h"

using namespace pd::server;
using json = nlohmann::json;

namespace {

// Serves the API on a thread of this process while the test calls it through real loopback
// sockets. The order of the members matters: store and desk are built before api, which is given
// both, and desk is built after the key it is made from. No worker runs, so an entry stays pending
// until the test itself decides it through store.
struct LiveApi {
  pdtest::TempDir& dir;
  Store store;
  pd::TicketKey key{std::string(40, 'k')};
  // The server and the test share this desk, so a test can issue tickets that carry the right
  // signature without going through HTTP.
  TicketDesk desk{key};
  TournamentApi api;
  httplib::Server http;
  std::thread thread;
  int port = 0;

  // Returns once the server is running, so a test can send its first request straight away.
  LiveApi(pdtest::TempDir& d, ApiConfig c = {}) : dir(d), store(d / "t.sqlite"), api(store, desk, c) {
    api.mount(http);
    // The port is bound before the thread starts, so it is already known here and cannot be taken
    // in between.
    port = http.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop is called, hence a thread of its own. It captures this,
    // so a LiveApi has to stay where it was built.
    thread = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The stop has to come first: it makes listen_after_bind return, and without that the join would
  // wait forever.
  ~LiveApi() {
    http.stop();
    thread.join();
  }
  httplib::Client client() const { return httplib::Client("127.0.0.1", port); }
  // Asks over HTTP rather than at the desk, because the server refuses a well-signed ticket it did
  // not hand out itself, as the "not issued by this" case below shows.
  std::string ticket(const std::string& player) {
    auto r = client().Post("/api/tickets", json{{"player", player}}.dump(), "application/json");
    EXPECT_TRUE(r && r->status == 201) << (r ? r->body : "no answer");
    return json::parse(r->body)["ticket"].get<std::string>();
  }
};

TEST(Api, ATicketsEntryIsQueuedAndReadBack) {
  pdtest::TempDir dir;
  LiveApi live(dir);
  auto c = live.client();
  auto t = c.Post("/api/tickets", R"({"player": "Ann Lee"})", "application/json");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->status, 201) << t->body;
  const json ticket = json::parse(t->body);
  EXPECT_EQ(ticket["player"], "Ann Lee");
  EXPECT_GT(ticket["expires"].get<int64_t>(), unixNow());
  std::string why;
  auto checked = live.desk.check(ticket["ticket"].get<std::string>(), unixNow(), why);
  ASSERT_TRUE(checked) << why;
  // The seed stands in the answer twice, as a field of its own and inside the signed ticket text,
  // and the two have to agree.
  EXPECT_EQ(checked->seed, ticket["seed"].get<uint64_t>());

  auto e = c.Post("/api/entries", pdtest::bareEntry(ticket["ticket"]), "text/plain");
  ASSERT_TRUE(e);
  // 202 says that the entry is queued, not that it counts; the verdict comes later under the
  // returned id.
  ASSERT_EQ(e->status, 202) << e->body;
  const int64_t id = json::parse(e->body)["id"];
  auto g = c.Get(fmt::format("/api/entries/{}", id));
  ASSERT_TRUE(g);
  EXPECT_EQ(json::parse(g->body)["status"], "pending");
  EXPECT_EQ(json::parse(g->body)["player"], "Ann Lee");

  // Decided by a worker: the answer carries the score and rank, and the board and page show it.
  auto claim = live.store.claim("w", unixNow(), 0);
  // The test plays the worker's part: it decides the claim it has just taken without any replay,
  // so the score and level are simply the values looked for below.
  ASSERT_TRUE(live.store.decide(*claim, {true, 4520, "Rings", "", ""}, unixNow()));
  const json done = json::parse(c.Get(fmt::format("/api/entries/{}", id))->body);
  EXPECT_EQ(done["status"], "verified");
  EXPECT_EQ(done["score"], 4520);
  EXPECT_EQ(done["rank"], 1);
  const json board = json::parse(c.Get("/api/leaderboard")->body);
  ASSERT_EQ(board["entries"].size(), 1u);
  EXPECT_EQ(board["entries"][0]["player"], "Ann Lee");
  EXPECT_EQ(board["entries"][0]["level"], "Rings");
  auto page = c.Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
  EXPECT_NE(page->body.find("<td>Ann Lee</td>"), std::string::npos);
  EXPECT_NE(page->body.find(">4520<"), std::string::npos);
}

TEST(Api, BadRequestsGetAClearRefusal) {
  pdtest::TempDir dir;
  ApiConfig config;
  // Small enough that the 5000 bytes of padding in the "too large" case go past it.
  config.maxRecordingBytes = 4096;
  LiveApi live(dir, config);
  const std::string good = live.ticket("bob");
  std::string forged = good;
  // A final 0 becomes 1 and anything else becomes 0, so the text always changes while its length
  // stays. The refusal is then about the signature and not about the form.
  forged.back() = forged.back() == '0' ? '1' : '0';
  pd::TicketKey otherKey(std::string(40, 'o'));
  // Well formed and still in its time, but signed with another key.
  const std::string foreign = pd::ticketText(TicketDesk(otherKey).issue(unixNow(), 600));
  // Issued 1000 seconds ago for 600, so it ran out 400 seconds ago although its signature is
  // right.
  const std::string expired = pd::ticketText(live.desk.issue(unixNow() - 1000, 600));
  // The field says is looked for as a part of the answer's body, so the wording around it may
  // change. Sizes sit just past a limit where that matters: a name of 33 characters against 32.
  // The name of 2000 gets 413 instead, as the body's limit of 1024 bytes is met before the name is
  // judged.
  struct Case {
    const char* method;
    std::string path, body;
    int status;
    const char* says;
  } cases[] = {
      {"POST", "/api/tickets", "not json", 400, "not a JSON object"},
      {"POST", "/api/tickets", R"({"name": "x"})", 400, "has no"},
      {"POST", "/api/tickets", R"({"player": 7})", 400, "has no"},
      {"POST", "/api/tickets", R"({"player": ""})", 400, "empty"},
      {"POST", "/api/tickets", R"({"player": "   "})", 400, "only spaces"},
      {"POST", "/api/tickets", R"({"player": "a\nb"})", 400, "control character"},
      {"POST", "/api/tickets", json{{"player", std::string(33, 'x')}}.dump(), 400, "longer than 32"},
      {"POST", "/api/tickets", json{{"player", std::string(2000, 'x')}}.dump(), 413, "at most 1024 bytes"},
      {"POST", "/api/entries", "", 400, "not a recording"},
      {"POST", "/api/entries", "hello", 400, "not a recording"},
      {"POST", "/api/entries", "# pegdrop recording 1\nframes 3\n", 400, "carries no ticket"},
      {"POST", "/api/entries", pdtest::bareEntry("pegdrop-ticket 1 seed=1"), 400, "malformed"},
      {"POST", "/api/entries", pdtest::bareEntry(forged), 400, "signature is not the tournament's"},
      {"POST", "/api/entries", pdtest::bareEntry(foreign), 400, "signature is not the tournament's"},
      {"POST", "/api/entries", pdtest::bareEntry(expired), 400, "it expired at"},
      {"POST", "/api/entries", pdtest::bareEntry(pd::ticketText(live.desk.issue(unixNow(), 600))), 400, "not issued by this"},
      {"POST", "/api/entries", pdtest::bareEntry(good) + std::string(5000, '#'), 413, "too large"},
      {"GET", "/api/entries/abc", "", 400, "positive whole number"},
      {"GET", "/api/entries/-3", "", 400, "positive whole number"},
      {"GET", "/api/entries/99999999999999999999999", "", 400, "positive whole number"},
      {"GET", "/api/entries/12345", "", 404, "no entry 12345"},
      {"GET", "/nothing", "", 404, "nothing here"},
  };
  auto c = live.client();
  for (const Case& k : cases) {
    auto r = std::string(k.method) == "GET" ? c.Get(k.path) : c.Post(k.path, k.body, "text/plain");
    ASSERT_TRUE(r) << k.path << " " << k.body.substr(0, 40);
    EXPECT_EQ(r->status, k.status) << k.path << " " << k.body.substr(0, 40) << ": " << r->body;
    EXPECT_NE(r->body.find(k.says), std::string::npos) << k.path << ": " << r->body;
  }
}

TEST(Api, EntriesBeyondTheLimitsAreRefusedWith429) {
  pdtest::TempDir dir;
  ApiConfig config;
  // With these limits the third ticket for one player is refused, a ticket takes two entries, and
  // three entries are taken over both tickets.
  config.limits = {2, 3, 2};
  LiveApi live(dir, config);
  auto c = live.client();
  const std::string t1 = live.ticket("cy"), t2 = live.ticket("cy");
  EXPECT_EQ(c.Post("/api/tickets", R"({"player": "cy"})", "application/json")->status, 429);
  std::vector<int> statuses;
  int frames = 0;
  // The frame count runs from 1 to 5, so no post repeats an earlier one. The third entry on t1 is
  // refused and does not use up the player's share: t2 still gets one in as the third accepted,
  // and its second is refused.
  for (const std::string* t : {&t1, &t1, &t1, &t2, &t2})
    statuses.push_back(c.Post("/api/entries", pdtest::bareEntry(*t, ++frames), "text/plain")->status);
  EXPECT_EQ(statuses, (std::vector<int>{202, 202, 429, 202, 429}));
}

// The game's page served at /play/ is marked as this tournament's; its other files go as they
// are, and a page from elsewhere may call the API.
TEST(Api, ThePlayPageIsMarkedAndTheApiOpenToOtherOrigins) {
  pdtest::TempDir dir;
  std::filesystem::create_directories(dir / "web");
  const std::string page = "<!doctype html>\n<html>\n<head>\n<title>pegdrop</title>\n</head><body></body></html>\n";
  // The stream is a temporary, closed at the end of the statement, so the page is on disk before
  // the server starts.
  std::ofstream(dir / "web/index.html") << page;
  // The script holds the text "<head>" on purpose: marking it as if it were the page would change
  // it, and the comparison below would show that.
  std::ofstream(dir / "web/pegdrop.js") << "var head = '<head>';\n";
  ApiConfig config;
  config.webDir = dir / "web";
  LiveApi live(dir, config);
  auto c = live.client();
  for (const char* path : {"/play/", "/play/index.html"}) {
    auto r = c.Get(path);
    ASSERT_TRUE(r && r->status == 200) << path;
    EXPECT_EQ(r->body, markedPage(page)) << path;
    // The check above uses markedPage on both sides; this one pins down where the mark goes, right
    // after the head's opening line.
    EXPECT_NE(r->body.find(std::string("<head>\n") + kTournamentMark), std::string::npos) << r->body;
  }
  EXPECT_EQ(c.Get("/play/pegdrop.js")->body, "var head = '<head>';\n");
  EXPECT_EQ(markedPage("no head here"), "no head here");

  httplib::Headers from{{"Origin", "http://elsewhere.test"}};
  auto t = c.Post("/api/tickets", from, R"({"player": "dee"})", "application/json");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->get_header_value("Access-Control-Allow-Origin"), "*");
  // A browser sends this preflight before a JSON POST to another origin, and holds the POST back
  // unless Content-Type is among the allowed headers.
  auto pre = c.Options("/api/tickets", {{"Origin", "http://elsewhere.test"}, {"Access-Control-Request-Method", "POST"}});
  ASSERT_TRUE(pre);
  EXPECT_EQ(pre->status, 204);
  EXPECT_NE(pre->get_header_value("Access-Control-Allow-Headers").find("Content-Type"), std::string::npos);
}

}  // namespace
