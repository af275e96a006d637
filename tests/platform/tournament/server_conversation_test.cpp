// The client's conversation with a tournament server over a transport the test answers by
// hand: an entry stays on disk until the server holds it, is followed to its verdict, and one
// the server never got is sent again by the next run.
#include "platform/tournament/server_conversation.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "common/temp_dir.h"

using namespace pd;
namespace fs = std::filesystem;

namespace {

// Stands in for the network and the clock. Nothing is answered and no timer runs until the test
// says so, which lets it look at the state between any two steps.
class HandTransport : public ServerTransport {
 public:
  std::deque<std::pair<ServerRequest, std::function<void(ServerReply)>>> sent;
  // Each timer holds the clock time at which it is due, not the delay it was asked for.
  std::vector<std::pair<double, std::function<void()>>> timers;
  double clock = 100;

  void send(const ServerRequest& q, std::function<void(ServerReply)> done) override {
    sent.emplace_back(q, std::move(done));
  }
  void after(double s, std::function<void()> fn) override { timers.emplace_back(clock + s, std::move(fn)); }
  double now() override { return clock; }

  /// Answers the oldest request; returns its path.
  std::string answer(int status, std::string body) {
    // The request leaves the queue before its callback runs, so whatever the callback sends is all
    // that is added to what was still waiting.
    auto [q, done] = std::move(sent.front());
    sent.pop_front();
    done({true, status, std::move(body), {}});
    return q.path;
  }
  void fail() {
    auto done = std::move(sent.front().second);
    sent.pop_front();
    // No reply arrived at all: the first field is false, the status is 0 and the last field
    // carries the reason.
    done({false, 0, {}, "no connection"});
  }
  /// Lets the timers that are due run.
  void wait(double s) {
    clock += s;
    // The list is emptied before the callbacks run, because a callback may set a new timer and so
    // grow the list being walked. Timers not yet due are put back. With the clock at 100, a timer
    // of 2 s is due at 102: wait(1) puts it back and a second wait(1) runs it.
    auto due = std::move(timers);
    timers.clear();
    for (auto& [at, fn] : due)
      if (at <= clock)
        fn();
      else
        timers.emplace_back(at, std::move(fn));
  }
};

size_t filesIn(const fs::path& dir) {
  size_t n = 0;
  // With an error code the iterator does not throw, so a folder that does not exist counts as 0
  // files. Subfolders are neither counted nor entered.
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(dir, ec)) n += f.is_regular_file();
  return n;
}

TEST(ServerConversation, AnEntryIsKeptUntilHeldThenFollowedToItsVerdict) {
  pdtest::TempDir dir;
  HandTransport t;
  ServerConversation c(t, dir / "entries", [](const std::string&) {});
  c.sendEntry("# pegdrop recording 1\n");
  ASSERT_EQ(t.sent.size(), 1u);
  EXPECT_EQ(t.sent.front().first.method, "POST");
  EXPECT_EQ(filesIn(dir / "entries"), 1u) << "kept before the server has it";
  EXPECT_EQ(t.answer(202, R"({"id": 7})"), "/api/entries");
  EXPECT_EQ(filesIn(dir / "entries"), 0u);
  // Each pending answer leaves a timer and no request; running that timer sends the next look,
  // which the following round answers.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.answer(200, R"({"status": "pending"})"), "/api/entries/7");
    EXPECT_TRUE(c.takeAnswers().empty());
    EXPECT_TRUE(t.sent.empty()) << "the next look waits";
    t.wait(ServerConversation::kPollInterval);
  }
  t.answer(200, R"({"status": "verified", "score": 1200, "rank": 1, "players": 3})");
  const auto answers = c.takeAnswers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].kind, "verified");
  EXPECT_EQ(answers[0].text, "1200 1 3");
  // After a verdict neither a request nor a timer is left, so the conversation has stopped asking.
  EXPECT_TRUE(t.sent.empty() && t.timers.empty());
}

TEST(ServerConversation, AVerdictThatNeverComesEndsAsNotDecided) {
  pdtest::TempDir dir;
  HandTransport t;
  // The empty path gives the conversation no folder to keep entries in; sending and following work
  // without one.
  ServerConversation c(t, {}, [](const std::string&) {});
  c.sendEntry("# pegdrop recording 1\n");
  t.answer(202, R"({"id": 9})");
  int looks = 0;
  while (!t.sent.empty()) {
    // The first look (looks 0) is answered as pending and the second (looks 1) with garbage. The
    // answer then ends the loop with looks at 2.
    t.answer(200, looks++ % 2 ? "garbage that is not pending" : R"({"status": "pending"})");
    if (!c.takeAnswers().empty()) break;
    t.wait(ServerConversation::kPollInterval);
    ASSERT_LT(looks, 1000);
  }
  // The garbage is a verdict of its own: unreadable, at once.
  EXPECT_EQ(looks, 2);

  ServerConversation slow(t, {}, [](const std::string&) {});
  slow.sendEntry("# pegdrop recording 1\n");
  t.answer(202, R"({"id": 10})");
  // Pending is the only answer here, so the loop ends when waiting no longer brings a new look. By
  // then looks holds the number of looks answered.
  for (looks = 0; !t.sent.empty(); ++looks) {
    t.answer(200, R"({"status": "pending"})");
    t.wait(ServerConversation::kPollInterval);
  }
  const auto answers = slow.takeAnswers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].kind, "refused");
  EXPECT_EQ(answers[0].text, "the tournament has not decided entry 10 within 60 s");
  // The count may be off by two, as the first look comes at once and the last falls near the
  // limit.
  EXPECT_NEAR(looks, ServerConversation::kVerdictWait / ServerConversation::kPollInterval, 2);
}

// What becomes of an entry the server did not take: kept to send again, or set aside when the
// server refused that very recording; the next run sends what was kept.
TEST(ServerConversation, AnEntryTheServerDidNotTakeIsKeptOrSetAside) {
  // kept counts the files in the entries folder and setAside those in its "refused" subfolder. The
  // two add up to 1 in each row: the recording is never lost.
  const struct {
    int status;  // 0: no answer
    const char* body;
    size_t kept, setAside;
    const char* says;
  } table[] = {
      {0, "", 1, 0, "cannot be reached (no connection)"},
      {503, "{}", 1, 0, "answered 503"},
      {429, R"({"error": "at most 3 entries a minute"})", 1, 0, "at most 3 entries a minute"},
      {400, R"({"error": "the ticket expired at 10:00"})", 0, 1, "the ticket expired"},
  };
  for (const auto& c : table) {
    pdtest::TempDir dir;
    HandTransport t;
    ServerConversation first(t, dir / "entries", [](const std::string&) {});
    first.sendEntry("# pegdrop recording 1\n");
    if (c.status)
      t.answer(c.status, c.body);
    else
      t.fail();
    const auto answers = first.takeAnswers();
    ASSERT_EQ(answers.size(), 1u) << c.status;
    EXPECT_EQ(answers[0].kind, "unsent");
    EXPECT_NE(answers[0].text.find(c.says), std::string::npos) << answers[0].text;
    EXPECT_EQ(filesIn(dir / "entries"), c.kept) << c.status;
    // When nothing was set aside this subfolder may be absent, which counts as 0.
    EXPECT_EQ(filesIn(dir / "entries/refused"), c.setAside) << c.status;

    std::vector<std::string> told;
    // A second conversation over the same folder plays the next run; the files are all it shares
    // with the first.
    ServerConversation next(t, dir / "entries", [&](const std::string& line) { told.push_back(line); });
    next.resendKept();
    ASSERT_EQ(t.sent.size(), c.kept) << "only what was kept goes again";
    // With nothing kept no request was sent, and answering would read from an empty queue.
    if (c.kept == 0) continue;
    EXPECT_EQ(t.sent.front().first.body, "# pegdrop recording 1\n");
    // The server may already hold the entry from before. Its id is enough to count as held, so the
    // kept file goes.
    t.answer(202, R"({"id": 3, "status": "received before"})");
    // The news goes to the line callback instead of the answers, which belong to entries this run
    // sent itself.
    EXPECT_EQ(told, std::vector<std::string>{"an entry kept from an earlier run was sent (entry 3)"});
    EXPECT_EQ(filesIn(dir / "entries"), 0u);
    EXPECT_TRUE(next.takeAnswers().empty()) << "not this run's answer";
  }
}

}  // namespace
