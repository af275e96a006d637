// 50 players at once, honest and forged entries, while the server and a worker on the same
// store are killed and started again: every honest entry is ranked once, every forged one
// refused, and no acknowledged entry is lost.
#include <gtest/gtest.h>

#include <map>

#include "common/temp_dir.h"
#include "tests/server/live_server.h"
#include "tests/server/load_clients.h"

namespace {

TEST(Load, FiftyClientsThroughKillsOfTheServerAndAWorker) {
  pdtest::TempDir dir;
  const std::string data = dir.path().string();
#if defined(__SANITIZE_ADDRESS__)
  const std::string timeout = "30", reclaim = "31";  // a checked replay takes seconds
  constexpr double kWindow = 240;
#else
  const std::string timeout = "20", reclaim = "21";  // a busy machine slows every replay
  constexpr double kWindow = 120;
#endif
  const std::vector<std::string> serverOptions = {"--workers", "2", "--verify-timeout", timeout, "--reclaim-after", reclaim};
  pdtest::LiveServer server;
  ASSERT_TRUE(server.start(data, serverOptions)) << server.log();
  const int port = server.port();
  std::string problem;
  auto entries = pdtest::prepareLoad(port, data, 50, 1, 6, problem);
  ASSERT_TRUE(problem.empty()) << problem;

  pd::ChildProcess worker;
  std::vector<std::string> workerArgs = {PEGDROP_SERVER_BINARY, "worker", "--data-dir", data, "--workers", "2",
                                         "--verify-timeout", timeout, "--reclaim-after", reclaim};
#if defined(__SANITIZE_ADDRESS__)
  workerArgs.insert(workerArgs.end(), {"--verify-memory", "0"});
#endif
  ASSERT_TRUE(worker.start(workerArgs, data + "/worker.log"));

  // The clients run beside the kills: the server goes after 30 acknowledged entries and comes
  // back on its port, the worker a second later, in the middle of the replays. Children are
  // started from this thread, which outlives them (they die with the thread that started them).
  std::atomic<int> acked{0};
  std::thread clients([&] { pdtest::runLoad(entries, 50, [port] { return port; }, kWindow, [&](int n) { acked = n; }); });
  while (acked < 30) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server.process().signal(9);
  server.process().wait(10);
  pdtest::LiveServer restarted;
  bool back = false;
  for (int i = 0; i < 50 && !(back = restarted.startOn(data, port, serverOptions)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(back) << restarted.log();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  worker.signal(9);
  worker.wait(10);
  EXPECT_TRUE(worker.start(workerArgs, data + "/worker.log"));
  clients.join();


  // PEGDROP_KEEP_LOAD=DIR keeps the store and the logs for a look afterwards.
  if (const char* keep = std::getenv("PEGDROP_KEEP_LOAD"))
    std::filesystem::copy(dir.path(), keep, std::filesystem::copy_options::recursive |
                                                std::filesystem::copy_options::overwrite_existing);
  std::map<std::string, int> verifiedPerTicket;
  int honestRanked = 0;
  for (const auto& e : entries) {
    ASSERT_GT(e.id, 0) << e.player << " never acknowledged after " << e.posts << " tries: " << e.verdict.dump();
  }
  for (const auto& e : entries) {
    ASSERT_NE(e.decided, 0) << "entry " << e.id << " of " << e.player << " was lost or never decided";
    if (e.verdict["status"] == "verified") ++verifiedPerTicket[e.ticket["ticket"].get<std::string>()];
    if (e.honest) {
      EXPECT_EQ(e.verdict["status"], "verified") << e.verdict.dump();
      EXPECT_EQ(e.verdict.value("score", -1), e.score);
      honestRanked += e.verdict["status"] == "verified";
    } else {
      EXPECT_EQ(e.verdict["status"], "refused") << e.verdict.dump();
    }
  }
  EXPECT_EQ(honestRanked, 50);
  for (const auto& [ticket, n] : verifiedPerTicket) EXPECT_EQ(n, 1) << ticket;
  auto board = nlohmann::json::parse(restarted.client().Get("/api/leaderboard")->body)["entries"];
  EXPECT_EQ(board.size(), 50u);
}

}  // namespace
