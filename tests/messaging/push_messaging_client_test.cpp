/*
 * Runs the push messaging client against a local push service and compares the log it writes, line
 * by line and in order. A test sets up the service, creates the client, and steps single frames,
 * because the start-up, the answers to requests and the delivery of messages are spread over
 * frames. The covered paths are a normal start, refused or canceled requests, a service that is
 * unavailable or not installed, incoming messages, and a full game run that reads a message from a
 * folder.
 */
#include "messaging/push_messaging_client.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/frames.h"
#include "common/game_run.h"
#include "common/temp_dir.h"
#include "platform/engine/engine.h"

namespace {

using pd::PushRequestStatus;
using pegdrop::PushMessagingClient;

// Makes LogTaskCompletion public, so a test can pass it hand-made results without going through a
// service.
struct Client : PushMessagingClient {
  using PushMessagingClient::LogTaskCompletion;
};

std::vector<std::string> lines(const pd::Engine& e) {
  std::vector<std::string> out;
  for (const pd::LogEntry& l : e.log().entries()) out.push_back(l.text);
  return out;
}

struct PushClientTest : ::testing::Test {
  pd::Engine e;
  pd::PushService* service = nullptr;
  Client* client = nullptr;

  // The service is provided before the client exists, since the client asks for it when it starts.
  // Tests set the outcome through the config; the default one gives a normal start. Each call
  // replaces the two pointers, so after a second call they refer to the newest pair.
  void start(pd::PushService::Config c = {}) {
    service = &e.provide(std::make_unique<pd::PushService>(e, std::move(c)));
    client = &e.create("PushMessagingClient").add<Client>();
  }
};

TEST_F(PushClientTest, StartsUpWithTheInitializedLineBeforeEitherAnswer) {
  struct Case {
    PushRequestStatus outcome;
    std::vector<std::string> answers;
  } cases[] = {
      {PushRequestStatus::Completed,
       {"SubscribeAsync>> PM completed", "RequestPermissionAsync>> PM completed"}},
      {PushRequestStatus::Canceled,
       {"SubscribeAsync>> PM canceled.", "RequestPermissionAsync>> PM canceled."}},
  };
  for (const Case& c : cases) {
    pd::PushService::Config config;
    config.requests = c.outcome;
    start(config);
    // Both cases run on the same engine, so the lines of the previous one are removed before the
    // exact comparison.
    e.log().clear();
    pdtest::runFrames(e, 1);  // the client starts and asks whether the service can run
    pdtest::runFrames(e, 1);  // yes: it registers, subscribes and asks for the permission
    EXPECT_EQ(lines(e), std::vector<std::string>{">> Push Messaging Initialized"}) << "answers come later";
    pdtest::runFrames(e, 1);
    std::vector<std::string> want{">> Push Messaging Initialized", ">> PM Received Registration Token: "};
    want.insert(want.end(), c.answers.begin(), c.answers.end());
    EXPECT_EQ(lines(e), want);
    // A topic is present and the permission granted only when the request completed, so a canceled
    // one leaves both unset even though it was answered.
    EXPECT_EQ(service->topics().count("TournamentPlayers"), c.outcome == PushRequestStatus::Completed);
    EXPECT_EQ(service->permissionGranted(), c.outcome == PushRequestStatus::Completed);
    pdtest::runFrames(e, 30);
    EXPECT_EQ(e.log().count(">> Push Messaging Initialized"), 1) << "one subscription per creation";
    // Removal takes effect with the next frame. The client has to take its handlers off the
    // service, or a later message would call into an object that is gone.
    e.remove(client->gameObject());
    pdtest::runFrames(e, 1);
    EXPECT_EQ(service->handlerCount(), 0u) << "a removed client stops listening";
  }
}

TEST_F(PushClientTest, AnUnavailableServiceLogsItsStatusAndNothingIsRegistered) {
  pd::PushService::Config config;
  config.dependencies = {false, "MissingServices"};
  start(config);
  pdtest::runSeconds(e, 1);
  // ASSERT rather than EXPECT, because the next lines index the first entry and must not run on an
  // empty log.
  ASSERT_EQ(e.log().entries().size(), 1u);
  EXPECT_EQ(e.log().entries()[0].level, pd::LogLevel::Error);
  EXPECT_EQ(e.log().entries()[0].text, "Could not resolve all push messaging dependencies: MissingServices");
  EXPECT_EQ(service->handlerCount(), 0u);
  EXPECT_TRUE(service->topics().empty());
  // With no handler registered, a delivered message must pass without a log line, even after the
  // frames in which it would be handled.
  service->deliverText(R"({"from": "x"})");
  pdtest::runFrames(e, 2);
  EXPECT_FALSE(e.log().contains(">> PM Received a new message"));
}

TEST(PushClientAlone, WithNoServiceInstalledItSaysSoAndStaysInactive) {
  pd::Engine e;
  e.create("PushMessagingClient").add<Client>();
  pdtest::runFrames(e, 2);
  ASSERT_EQ(e.log().entries().size(), 1u);
  EXPECT_EQ(e.log().entries()[0].text, "Could not resolve all push messaging dependencies: NotInstalled");
}

TEST_F(PushClientTest, RequestOutcomesAreLoggedAndOnlyACompletedOneIsTrue) {
  start();
  // A failure is a tree: an outer error that holds two inner ones. Only the inner ones are logged,
  // and the generic outer text is left out. An inner error with a code becomes
  // "Error.TopicRefused: the topic is refused"; one without a code is written as its bare message.
  pd::PushRequestResult failed{
      PushRequestStatus::Faulted,
      {{"One or more errors occurred.",
        "",
        {{"the topic is refused", "TopicRefused", {}}, {"the socket closed", "", {}}}}}};
  struct Case {
    pd::PushRequestResult task;
    bool result;
    std::vector<std::string> lines;
  } cases[] = {
      {{PushRequestStatus::Completed, {}}, true, {"SubscribeAsync>> PM completed"}},
      {{PushRequestStatus::Canceled, {}}, false, {"SubscribeAsync>> PM canceled."}},
      {failed,
       false,
       {"SubscribeAsync>> PM encounted an error.", "Error.TopicRefused: the topic is refused",
        "the socket closed"}},
  };
  for (const Case& c : cases) {
    e.log().clear();
    EXPECT_EQ(client->LogTaskCompletion(c.task, "SubscribeAsync"), c.result);
    EXPECT_EQ(lines(e), c.lines);
  }
}

TEST_F(PushClientTest, AFailedRequestOfTheServiceWritesTheFailureAndOneLinePerError) {
  pd::PushService::Config config;
  config.requests = PushRequestStatus::Faulted;
  start(config);
  pdtest::runFrames(e, 3);
  auto all = lines(e);
  // Looks for the permission failure by its text instead of a fixed position, as the lines of the
  // other requests come before it. The distance check then guarantees that at[1] and at[2] exist.
  auto at = std::find(all.begin(), all.end(), "RequestPermissionAsync>> PM encounted an error.");
  ASSERT_NE(at, all.end());
  ASSERT_GE(all.end() - at, 3);
  EXPECT_EQ(at[1],
            "Error.RequestRefused: asking for the notification permission: the local push service "
            "refused the request");
  EXPECT_EQ(at[2], "the connection to the local push service was reset");
}

// The lines have a fixed order that does not follow the JSON: in the second case "from" is logged
// after the android part, and the link comes last. Absent parts produce no line, so an empty
// object leaves just the header.
TEST_F(PushClientTest, MessagesAreLoggedPartByPart) {
  start();
  pdtest::runFrames(e, 3);
  struct Case {
    const char* json;
    std::vector<std::string> lines;
  } cases[] = {
      {R"({"notification": {"title": "Cup tonight", "body": "Join at 8"}, "data": {"round": "2", "prize": "gold"}})",
       {">> PM Received a new message", ">> PM title: Cup tonight", ">> PM body: Join at 8",
        ">> PM data:", "  round: 2", "  prize: gold"}},
      {R"({"notification": {"title": "T", "body": "B", "android": {"channel_id": "news"}},
           "from": "/topics/TournamentPlayers", "link": "https://example.org/cup?day=1"})",
       {">> PM Received a new message", ">> PM title: T", ">> PM body: B", "android channel_id: news",
        ">> PM from: /topics/TournamentPlayers", ">> PM link: https://example.org/cup?day=1"}},
      {"{}", {">> PM Received a new message"}},
  };
  for (const Case& c : cases) {
    e.log().clear();
    ASSERT_EQ(service->deliverText(c.json), "");
    pdtest::runFrames(e, 1);
    EXPECT_EQ(lines(e), c.lines) << c.json;
  }
}

TEST_F(PushClientTest, TheRegistrationTokenNeverReachesTheLogOrTheTrace) {
  e.trace().captureInMemory(true);
  start();
  pdtest::runFrames(e, 3);
  ASSERT_EQ(service->runCommand({"token", "fresh-device-token"}), "");
  pdtest::runFrames(e, 1);
  // One line comes from the registration at start-up and one from the token set by the command.
  EXPECT_EQ(e.log().count(">> PM Received Registration Token: "), 2);
  for (const std::string& token : {service->token(), std::string("fresh-device-token")}) {
    for (const pd::LogEntry& l : e.log().entries())
      EXPECT_EQ(l.text.find(token), std::string::npos) << l.text;
    for (const std::string& t : e.trace().linesOf("push")) EXPECT_EQ(t.find(token), std::string::npos) << t;
  }
}

// The whole game, with a data folder: the client of the boot scene reads the inbox.
TEST(PushClientInGame, AnInboxMessageIsDeliveredOnceAndTheClientOutlivesSceneLoads) {
  pdtest::TempDir dir;
  // Declared after the folder, so the game is destroyed first and its data folder is still there
  // while it shuts down.
  pdtest::GameRun run;
  run.options.dataDir = dir.path().string();
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.until("Menu"));
  run.seconds(1);
  const auto inbox = dir.path() / "inbox";
  // The file is written under another name and then renamed, so cup.json appears complete and is
  // never read half written. The temporary stream closes at the end of this statement, before the
  // rename. A stream creates no folders, so the inbox must exist by now.
  std::ofstream(inbox / "cup.json.part") << R"({"notification": {"title": "Cup", "body": "Tonight"}})";
  std::filesystem::rename(inbox / "cup.json.part", inbox / "cup.json");
  run.engine.loadScene("Menu");  // a scene load on the way does not silence the client
  run.seconds(2);
  EXPECT_EQ(run.engine.log().count(">> PM Received a new message"), 1);
  EXPECT_EQ(run.engine.log().count(">> PM title: Cup"), 1);
  // The file is gone after delivery, and the further two seconds show that the message does not
  // come a second time.
  EXPECT_FALSE(std::filesystem::exists(inbox / "cup.json"));
  run.seconds(2);
  EXPECT_EQ(run.engine.log().count(">> PM Received a new message"), 1) << "delivered once";
  EXPECT_EQ(run.engine.log().count(">> Push Messaging Initialized"), 1);
}

}  // namespace
