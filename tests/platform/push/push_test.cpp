/*
 * Checks how push messages are read, queued and handed to handlers, and how requests, tokens and
 * the inbox folder behave. parsePushMessage turns JSON text into either a message or a text naming
 * the problem; the service holds good messages until a handler is there and delivers them while
 * the engine runs frames. Answers never come within the call that asks, so each test runs frames
 * before it looks. PushTest holds the engine and the list its handlers fill, and InboxTest adds a
 * folder on disk from which the service takes message files.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "common/frames.h"
#include "common/temp_dir.h"
#include "platform/engine/engine.h"
#include "platform/push/push.h"

using namespace pd;
namespace fs = std::filesystem;

namespace {

// Absent fields leave no trace, so comparing the whole text also proves that nothing else was set.
// Each part but the title starts with a space: {"data": {"n": "1"}} becomes " n:1", which is why
// the expected texts begin with one.
std::string describe(const PushMessage& m) {
  std::string s;
  if (m.notification) {
    s += "title=" + m.notification->title + " body=" + m.notification->body;
    if (m.notification->channelId) s += " channel=" + *m.notification->channelId;
  }
  if (!m.from.empty()) s += " from=" + m.from;
  if (m.link) s += " link=" + *m.link;
  for (auto& [k, v] : m.data) s += " " + k + ":" + v;
  return s;
}

TEST(PushMessage, ParsesEveryFieldAndKeepsTheOrderOfData) {
  auto m = parsePushMessage(
      R"({"notification": {"title": "Hi", "body": "There", "android": {"channel_id": "news"}},
          "from": "sender-id", "link": "https://example.org/x", "data": {"z": "1", "a": "2"}})");
  ASSERT_TRUE(std::holds_alternative<PushMessage>(m)) << std::get<std::string>(m);
  // "z" comes before "a" in the input and has to stay there; a container sorted by key would turn
  // them round.
  EXPECT_EQ(describe(std::get<PushMessage>(m)),
            "title=Hi body=There channel=news from=sender-id link=https://example.org/x z:1 a:2");
  // No field is required: an empty object is a valid message without a notification.
  auto empty = parsePushMessage("{}");
  ASSERT_TRUE(std::holds_alternative<PushMessage>(empty));
  EXPECT_FALSE(std::get<PushMessage>(empty).notification);
}

TEST(PushMessage, RefusesMalformedMessagesWithTheProblem) {
  // Each problem is a part of the expected text. One bad value refuses the whole message, even
  // beside good ones, as in the "data.b" row. 1e400 is beyond the range of a double, and the bytes
  // ff fe are not valid UTF-8.
  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {R"({"title": )", "not valid JSON"},
      {R"(["a"])", "must be a JSON object"},
      {R"({"notification": "Hi"})", "\"notification\" must be an object"},
      {R"({"notification": {"title": 3}})", "\"notification.title\" must be a text"},
      {R"({"data": {"a": "1", "b": 2}})", "\"data.b\" must be a text"},
      {R"({"link": ["x"]})", "\"link\" must be a text"},
      // Out of range is refused like malformed, never thrown past the reader.
      {R"({"data": {"a": "1"}, "n": 1e400})", "not valid JSON"},
      {"-1e400", "not valid JSON"},
      {"{\"from\": \"\xff\xfe\"}", "not valid JSON"},
      {"", "not valid JSON"},
  };
  for (const Case& c : cases) {
    auto m = parsePushMessage(c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(m)) << c.text;
    EXPECT_NE(std::get<std::string>(m).find(c.problem), std::string::npos) << std::get<std::string>(m);
  }
}

struct PushTest : ::testing::Test {
  Engine e;
  std::vector<std::string> seen;
  // The engine owns the service and the caller gets a reference. Tests that call this more than
  // once use only the newest service.
  PushService& make(PushService::Config c = {}) {
    return e.provide(std::make_unique<PushService>(e, std::move(c)));
  }
};

TEST_F(PushTest, TheDependencyCheckIsAnsweredOnALaterFrame) {
  for (bool available : {true, false}) {
    PushService::Config c;
    if (!available) c.dependencies = {false, "MissingServices"};
    auto& p = make(c);
    // The callback writes to this local by reference, so the answer has to arrive within this
    // round of the loop, in the single frame run below.
    std::string status;
    p.checkDependencies(
        [&](const PushDependencyStatus& s) { status = (s.available ? "yes " : "no ") + s.status; });
    EXPECT_EQ(status, "") << "never answered at once";
    pdtest::runFrames(e, 1);
    EXPECT_EQ(status, available ? "yes Available" : "no MissingServices");
  }
}

TEST_F(PushTest, RequestsEndAsConfigured) {
  // The one configured outcome applies to both subscribing and asking for permission. Only Faulted
  // carries errors, two for each request.
  struct Case {
    PushRequestStatus outcome;
    size_t errors;
  } cases[] = {
      {PushRequestStatus::Completed, 0}, {PushRequestStatus::Canceled, 0}, {PushRequestStatus::Faulted, 2}};
  for (const Case& c : cases) {
    PushService::Config config;
    config.requests = c.outcome;
    auto& p = make(config);
    std::vector<PushRequestResult> results;
    p.subscribe("TournamentPlayers", [&](const PushRequestResult& r) { results.push_back(r); });
    p.requestPermission([&](const PushRequestResult& r) { results.push_back(r); });
    EXPECT_TRUE(results.empty());
    pdtest::runFrames(e, 1);
    ASSERT_EQ(results.size(), 2u);
    for (auto& r : results) {
      EXPECT_EQ(r.status, c.outcome);
      auto flat = flattenErrors(r.errors);
      ASSERT_EQ(flat.size(), c.errors);
      // The order matters to whoever reads the list: the service's own error comes first, the
      // system error after it.
      if (c.errors) {
        EXPECT_EQ(flat[0].code, "RequestRefused") << "the service's own kind has a code";
        EXPECT_EQ(flat[1].code, "") << "a system error has none";
      }
    }
    // A topic counts as subscribed only when the request completed; a cancelled or faulted one
    // leaves the set as it was.
    EXPECT_EQ(p.topics().count("TournamentPlayers"), c.outcome == PushRequestStatus::Completed ? 1u : 0u);
  }
}

TEST_F(PushTest, MessagesWaitForAHandlerAndStopWhenItIsRemoved) {
  auto& p = make();
  ASSERT_EQ(p.runCommand({"message", R"({"data": {"n": "1"}})"}), "");
  // An empty answer means the command was accepted, any other text is the problem. The number 2 is
  // not a text, so this message must not reach the queue, which the count of one below confirms.
  EXPECT_NE(p.runCommand({"message", R"({"data": {"n": 2}})"}), "") << "refused, not half delivered";
  pdtest::runFrames(e, 1);
  EXPECT_EQ(p.queuedMessages(), 1u);
  auto id = p.addMessageHandler([&](const PushMessage& m) { seen.push_back(describe(m)); });
  // Sent while n:1 may still be waiting: the older message has to reach the handler first.
  p.deliverText(R"({"data": {"n": "3"}})");
  pdtest::runFrames(e, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{" n:1", " n:3"}));
  p.removeHandler(id);
  // Had the handler stayed, this empty message would have added an empty text to the list and made
  // its size 3.
  p.deliverText("{}");
  pdtest::runFrames(e, 1);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PushTest, ALateTokenHandlerLearnsTheStartTokenThenNewOnes) {
  auto& p = make();
  const std::string start = p.token();
  EXPECT_FALSE(start.empty());
  // Frames pass with nobody listening, so the handler added next can learn the start token only if
  // the service keeps it for latecomers.
  pdtest::runFrames(e, 2);
  p.addTokenHandler([&](const std::string& t) { seen.push_back(t); });
  // Hands over the start token before the command replaces it, so both are seen in order.
  pdtest::runFrames(e, 1);
  ASSERT_EQ(p.runCommand({"token", "fresh"}), "");
  pdtest::runFrames(e, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{start, "fresh"}));
}

TEST_F(PushTest, TheTokenComesFromTheSystemNotFromAnythingTheRunRecords) {
  // Both services are made with the same settings on the same engine, so a token derived from
  // those alone would come out equal.
  const std::string a = make().token(), b = make().token();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
  EXPECT_NE(a, b) << "two services made alike still get different tokens";
}

TEST_F(PushTest, InboxFilesAreDeliveredOnceAndMalformedOnesMovedAside) {
  pdtest::TempDir dir;
  const fs::path inbox = dir.path() / "inbox";
  fs::create_directories(inbox);
  // b.json is written before a.json, yet "first" is expected first: the order follows the file
  // names, not the time of writing.
  std::ofstream(inbox / "b.json") << R"({"from": "second"})";
  std::ofstream(inbox / "a.json") << R"({"from": "first"})";
  std::ofstream(inbox / "bad.json") << R"({"from": )";
  std::ofstream(inbox / "note.txt") << "not a message";
  PushService::Config config;
  config.inbox = inbox.string();
  auto& p = make(config);
  pdtest::runFrames(e, 1);
  EXPECT_TRUE(fs::exists(inbox / "a.json")) << "files wait until somebody listens";
  p.addMessageHandler([&](const PushMessage& m) { seen.push_back(describe(m)); });
  // Runs well beyond the first delivery, so a file left in place would have time to be delivered
  // again and show up in the list.
  pdtest::runSeconds(e, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{" from=first", " from=second"}));
  EXPECT_FALSE(fs::exists(inbox / "a.json"));
  EXPECT_FALSE(fs::exists(inbox / "bad.json"));
  EXPECT_TRUE(fs::exists(inbox / "rejected" / "bad.json"));
  EXPECT_TRUE(fs::exists(inbox / "note.txt"));
  // Just the malformed file is worth a warning; note.txt is passed over in silence because it is
  // not a .json file.
  ASSERT_EQ(e.log().entries().size(), 1u);
  EXPECT_NE(e.log().entries()[0].text.find("bad.json"), std::string::npos) << "the warning names the file";
}

}  // namespace

namespace {

struct InboxTest : PushTest {
  pdtest::TempDir dir;
  // Built from dir, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  fs::path inbox = dir.path() / "inbox";
  InboxTest() { fs::create_directories(inbox); }
  // Whether a file of this name is anywhere in the inbox but its rejected folder.
  bool onDisk(const std::string& name) const {
    // Searches subfolders too, because a message being delivered may sit in a claim folder of the
    // inbox rather than under its first path.
    for (const auto& f : fs::recursive_directory_iterator(inbox))
      if (f.path().filename() == name && f.path().parent_path().filename() != "rejected") return true;
    return false;
  }
  // Drops a message as a writer should: under a hidden name, then renamed.
  void drop(const std::string& name, const std::string& from) {
    std::ofstream(inbox / ("." + name)) << fmt::format(R"({{"from": "{}"}})", from);
    // The stream above is a temporary, closed at the end of its statement, so the file is complete
    // before it gets its visible name. A rename within one folder shows a reader all of the file
    // or none of it.
    fs::rename(inbox / ("." + name), inbox / name);
  }
  PushService& listen() {
    PushService::Config config;
    config.inbox = inbox.string();
    auto& p = make(config);
    p.addMessageHandler([&](const PushMessage& m) { seen.push_back(describe(m)); });
    return p;
  }
};

TEST_F(InboxTest, AFileIsRemovedOnlyOnceItsMessageWasHandedOver) {
  std::ofstream(inbox / "a.json") << R"({"from": "first"})";
  std::ofstream(inbox / "b.json") << R"({"from": "x", "n": 1e400})";
  std::ofstream(inbox / "c.json") << R"({"from": "third"})";
  listen();
  std::vector<bool> stillThere;
  // Looks at the disk in the middle of a delivery. The file has to exist still at that moment, so
  // that a game dying in a handler does not lose the message.
  e.service<PushService>()->addMessageHandler([&](const PushMessage& m) {
    stillThere.push_back(onDisk(m.from == "first" ? "a.json" : "c.json"));
  });
  pdtest::runSeconds(e, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{" from=first", " from=third"}));
  EXPECT_EQ(stillThere, (std::vector<bool>{true, true}));
  EXPECT_FALSE(fs::exists(inbox / "a.json"));
  EXPECT_FALSE(fs::exists(inbox / "c.json"));
  EXPECT_TRUE(fs::exists(inbox / "rejected" / "b.json")) << "out of range is refused, not fatal";
}

// Two games on one data folder: each message reaches one of them, once.
TEST_F(InboxTest, TwoGamesOnOneInboxDeliverEachMessageOnce) {
  listen();
  Engine other;
  PushService::Config config;
  config.inbox = inbox.string();
  auto& p2 = other.provide(std::make_unique<PushService>(other, config));
  p2.addMessageHandler([&](const PushMessage& m) { seen.push_back(describe(m)); });
  for (int i = 0; i < 300; ++i) {
    // Three digits keep the order of the names equal to the order of the numbers: m002 sorts
    // before m010, while m2 would sort after m10.
    drop(fmt::format("m{:03}.json", i), fmt::format("{}", i));
    // The two games take turns after every seventh file, 43 times in all, so both look at the
    // folder while it is still filling. Each frame is a quarter of a second long.
    if (i % 7 == 0) e.frame({}, 0.25f), other.frame({}, 0.25f);
  }
  // Ten more seconds for each game to take what is left.
  for (int i = 0; i < 40; ++i) e.frame({}, 0.25f), other.frame({}, 0.25f);
  // std::unique compares neighbours only, so equal messages have to be side by side for a
  // duplicate to be found.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen.size(), 300u);
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "a message delivered twice";
  // The walk includes the claim and rejected folders, so a message stranded in either fails the
  // test as well.
  for (const auto& f : fs::recursive_directory_iterator(inbox))
    EXPECT_NE(f.path().extension(), ".json") << f.path() << " is left";
}

// A message renamed onto the name of one being delivered is another message, read in its turn.
TEST_F(InboxTest, ANewerMessageOfTheSameNameIsNotDeletedUnread) {
  drop("a.json", "first");
  listen();
  e.service<PushService>()->addMessageHandler([&](const PushMessage& m) {
    // Puts a new file under the same name while the first is being handled. A service that deleted
    // by the name alone would remove it unread. The condition stops the second message from
    // dropping a third, and so on without end.
    if (m.from == "first") drop("a.json", "second");
  });
  pdtest::runSeconds(e, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{" from=first", " from=second"}));
  EXPECT_FALSE(onDisk("a.json"));
}

// Delivery deletes the file: neither another name of a file of the player's nor an inbox that
// is a link to another folder may bring one.
TEST_F(InboxTest, HardLinksAndALinkedInboxAreRefusedWithAWarning) {
  const fs::path precious = dir.path() / "precious.json";
  std::ofstream(precious) << R"({"from": "precious"})";
  // Both names lead to the same file, and the one outside the inbox has to survive with its
  // contents undelivered.
  fs::create_hard_link(precious, inbox / "h.json");
  listen();
  pdtest::runSeconds(e, 1);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(fs::exists(precious));
  // One warning in a whole second of frames: a refused file is not reported again at every look.
  ASSERT_EQ(e.log().entries().size(), 1u);
  EXPECT_NE(e.log().entries()[0].text.find("h.json was refused (it is a hard link of another file)"),
            std::string::npos)
      << e.log().entries()[0].text;

  const fs::path elsewhere = dir.path() / "elsewhere", linked = dir.path() / "linked-inbox";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "x.json") << R"({"from": "elsewhere"})";
  fs::create_directory_symlink(elsewhere, linked);
  // A second engine has its own log, so the warning about the linked folder is not mixed with the
  // one about the hard link.
  Engine other;
  PushService::Config config;
  config.inbox = linked.string();
  auto& p2 = other.provide(std::make_unique<PushService>(other, config));
  p2.addMessageHandler([&](const PushMessage& m) { seen.push_back(describe(m)); });
  pdtest::runSeconds(other, 1);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(fs::exists(elsewhere / "x.json"));
  EXPECT_TRUE(other.log().contains("The push inbox " + linked.string() + " is a link; it is not read"));
}

// What a killed game had claimed is delivered by the next game.
TEST_F(InboxTest, AKilledGamesClaimedMessagesAreDeliveredByTheNext) {
  // Gets a process id that belongs to no running process. The child leaves through _Exit, which
  // runs none of the test program's exit handlers, and waitpid reaps it; until then its id would
  // still count as in use.
  pid_t dead = ::fork();
  if (dead == 0) std::_Exit(0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  // The folder name carries the id of the game that claimed the messages, by which the next game
  // can tell that its owner is gone.
  const fs::path claimed = inbox / fmt::format(".claimed-{}-0badf00d", dead);
  fs::create_directories(claimed);
  std::ofstream(claimed / "m.json") << R"({"from": "claimed"})";
  listen();
  pdtest::runSeconds(e, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{" from=claimed"}));
  // The claim folder itself goes too once its message is delivered.
  EXPECT_FALSE(fs::exists(claimed));
  EXPECT_FALSE(onDisk("m.json"));
}

TEST_F(InboxTest, OnlyPlainFilesOfTheFolderItselfAreRead) {
  const fs::path outside = dir.path() / "secret.json";
  std::ofstream(outside) << R"({"from": "secret"})";
  fs::create_symlink(outside, inbox / "link.json");
  // The text is cut off on purpose: were the hidden file read, it would be refused and logged, and
  // the check for an empty log would fail.
  std::ofstream(inbox / ".partial.json") << R"({"from": "half-writ)";
  fs::create_directories(inbox / "folder.json");
  fs::create_directories(inbox / "deeper");
  std::ofstream(inbox / "deeper" / "x.json") << R"({"from": "deeper"})";
  std::ofstream(inbox / "plain.json") << R"({"from": "plain"})";
  listen();
  pdtest::runSeconds(e, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{" from=plain"}));
  // symlink_status looks at the link itself and does not follow it, so this checks that link.json
  // is still in the inbox, not that its target exists.
  for (const char* kept : {"link.json", ".partial.json", "folder.json", "deeper/x.json"})
    EXPECT_TRUE(fs::exists(fs::symlink_status(inbox / kept))) << kept << " is left alone";
  EXPECT_TRUE(e.log().entries().empty()) << "nothing refused either";
}

}  // namespace
