// The tournament as players meet it: pegdrop-server in its own process, entries replayed by
// the game's own verify in bounded processes.
#include <gtest/gtest.h>

#include <regex>

#include "common/program.h"
#include "common/temp_dir.h"
#include "tests/server/live_server.h"
#include "tests/server/ticketed_recording.h"

namespace {

// A bot's match played on the ticket, which its recording carries.
std::string botEntry(const pdtest::TempDir& dir, const nlohmann::json& ticket, int& score) {
  // The seed goes into the file names, so that matches on different tickets can share one folder.
  const uint64_t seed = ticket["seed"].get<uint64_t>();
  const std::string rec = dir / fmt::format("bot-{}.rec", seed), file = dir / fmt::format("ticket-{}", seed);
  // The temporary stream is closed at the end of this statement, so the ticket is on disk before
  // the game starts and reads it.
  std::ofstream(file) << ticket["ticket"].get<std::string>() << "\n";
  auto r = pdtest::runProgram(fmt::format("--headless --bot --ticket {} --record {}", file, rec));
  EXPECT_EQ(r.code, 0) << r.err;
  std::smatch m;
  EXPECT_TRUE(std::regex_search(r.out, m, std::regex(R"(final score (\d+))"))) << r.out;
  score = m.empty() ? -1 : std::stoi(m[1].str());
  return pdtest::readAll(rec);
}

// Changes the score that match 1 claims and leaves the play as it was. The checksum is made anew
// over the changed text, so that the replay, not a broken checksum, has to find the lie. The
// recording must have a checksum line, as erase throws when rfind finds none.
std::string forgedScore(const std::string& entry, int score) {
  std::string text = std::regex_replace(entry, std::regex(R"(# submitted 1 \d+)"), fmt::format("# submitted 1 {}", score));
  text.erase(text.rfind("# checksum "));
  return text + fmt::format("# checksum {:016x}\n", pd::digestOf(text));
}

TEST(Tournament, AnHonestEntryIsVerifiedAndRankedAndAForgedOneRefused) {
  pdtest::TempDir dir;
  pdtest::LiveServer server;
  ASSERT_TRUE(server.start(dir.path().string(), {"--workers", "2"})) << server.log();
  const auto ann = server.ticket("ann"), bob = server.ticket("bob");
  ASSERT_FALSE(ann.is_null());
  int annScore = 0, bobScore = 0;
  const std::string annEntry = botEntry(dir, ann, annScore);
  const std::string bobEntry = botEntry(dir, bob, bobScore);

  const int64_t honest = server.submit(annEntry);
  // Bob's play is real, but the score it claims is 5000 more than the game gave him.
  const int64_t forged = server.submit(forgedScore(bobEntry, bobScore + 5000));
  ASSERT_GT(honest, 0);
  ASSERT_GT(forged, 0);
  const auto a = server.decided(honest), f = server.decided(forged);
  EXPECT_EQ(a["status"], "verified") << a.dump();
  EXPECT_EQ(a["score"], annScore);
  // This is read before Bob's honest entry is sent. Ann is then the one player with a verified
  // entry, so her rank is 1 whichever bot scored more.
  EXPECT_EQ(a["rank"], 1);
  EXPECT_EQ(f["status"], "refused") << f.dump();
  // The reason must quote the forged figure, which shows that the refusal came from comparing
  // scores and not from some other fault in the recording.
  EXPECT_NE(f["reason"].get<std::string>().find(fmt::format("where the recording holds match 1: {}", bobScore + 5000)),
            std::string::npos)
      << f.dump();
  EXPECT_EQ(f["reason"].get<std::string>().find(dir.path().string()), std::string::npos) << "no server paths";

  // Bob's honest entry on the same ticket still counts; Ann's sent again is the entry already
  // held, and another recording of her ticket is refused.
  const int64_t bobHonest = server.submit(bobEntry);
  // A refused entry does not spend its ticket; a verified one does.
  EXPECT_EQ(server.decided(bobHonest)["status"], "verified");
  // Posted directly so that the status can be seen: a resend is accepted with 202 like a new
  // entry, but the id is that of the first.
  auto again = server.client().Post("/api/entries", annEntry, "text/plain");
  ASSERT_EQ(again->status, 202);
  EXPECT_EQ(nlohmann::json::parse(again->body)["id"], honest);
  // One point more makes this a different text, so it is not taken for a resend. Ann's ticket was
  // spent by her verified entry, hence the 409.
  auto other = server.client().Post("/api/entries", forgedScore(annEntry, annScore + 1), "text/plain");
  EXPECT_EQ(other->status, 409);
  auto board = nlohmann::json::parse(server.client().Get("/api/leaderboard")->body)["entries"];
  ASSERT_EQ(board.size(), 2u) << board.dump();
  // The bots' scores are not known beforehand, so the test asks for the larger of the two and not
  // for a certain player.
  EXPECT_EQ(board[0]["score"], std::max(annScore, bobScore));

  // The store outlives the server.
  server.process().signal(15);
  // Signal 15 is SIGTERM, and the server has to answer it with an orderly exit and code 0. It must
  // be gone before the next server opens the same folder.
  EXPECT_EQ(server.process().wait(10), 0) << server.log();
  pdtest::LiveServer restarted;
  ASSERT_TRUE(restarted.start(dir.path().string(), {"--workers", "1"})) << restarted.log();
  EXPECT_EQ(restarted.decided(honest)["score"], annScore);
}

TEST(Tournament, ABadStartIsRefusedWithTheReason) {
  pdtest::TempDir dir;
  const std::string key = dir / "open.key";
  { std::ofstream(key) << "a key that everybody can read\n"; }
  // Set outright, because the umask decides what mode a new file gets. With 0644 the group and
  // others can read the key.
  std::filesystem::permissions(key, std::filesystem::perms(0644));
  struct Case {
    std::string args, says;
  } cases[] = {
      {"--key " + key, "may be read or written by others"},
      {"--listen nowhere", "expected ADDR:PORT"},
      {"--listen 127.0.0.1:70000", "expected ADDR:PORT"},
      {"--workers -1", "--workers"},
      {"--verify-timeout 20 --reclaim-after 5", "must be longer than --verify-timeout"},
      {"--game /no/such/pegdrop", "there is no such program"},
      {"--db postgresql://nobody@127.0.0.1:1/none", "cannot connect"},
      {"worker --key " + (dir / "missing.key"), "cannot be read: No such file"},
  };
  for (const Case& c : cases) {
    // The shell sends both output streams to one file, which the next case overwrites. The case's
    // arguments follow --data-dir, so the worker command is read after an option.
    const int code = std::system(fmt::format("{} --data-dir {} {} >{} 2>&1", PEGDROP_SERVER_BINARY,
                                             dir.path().string(), c.args, dir / "out.txt")
                                     .c_str());
    // std::system returns a wait status, from which the exit code must be taken. Code 2 tells a
    // refused start from a program the shell could not find, which gives 127.
    EXPECT_EQ(WEXITSTATUS(code), 2) << c.args;
    EXPECT_NE(pdtest::readAll(dir / "out.txt").find(c.says), std::string::npos)
        << c.args << ": " << pdtest::readAll(dir / "out.txt");
  }
}

}  // namespace

namespace {

// The game itself against the server: Play match takes a ticket, the bot plays it, and the
// submission goes as an entry that the server verifies and ranks under the player's name.
TEST(Tournament, TheGamePlaysATicketAndItsEntryIsRanked) {
  pdtest::TempDir dir;
  pdtest::LiveServer server;
  ASSERT_TRUE(server.start(dir.path().string(), {"--workers", "1"})) << server.log();
  const std::string url = fmt::format("http://127.0.0.1:{}", server.port());
  // The player's name has a space and is quoted for the shell; it must come back from the server
  // whole.
  auto run = pdtest::runProgram(fmt::format("--headless --bot --platform-url {} --player \"Ann Lee\" --data-dir {} --record {}",
                                            url, dir / "game", dir / "ann.rec"));
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex(R"(final score (\d+))"))) << run.out;
  const int score = std::stoi(m[1].str());

  // The store is new, so the first entry it takes has id 1.
  const auto entry = server.decided(1);
  EXPECT_EQ(entry["status"], "verified") << entry.dump();
  EXPECT_EQ(entry["player"], "Ann Lee");
  EXPECT_EQ(entry["score"], score);
  EXPECT_EQ(entry["rank"], 1);
  // The run's own recording holds the ticket where it came, and replays as the same run.
  const std::string rec = pdtest::readAll(dir / "ann.rec");
  EXPECT_NE(rec.find("\nanswer ticket pegdrop-ticket 1 "), std::string::npos);
  EXPECT_NE(rec.find("# option --platform-submit server"), std::string::npos);
  auto replay = pdtest::runProgram(fmt::format("verify {} --dev", dir / "ann.rec"));
  EXPECT_EQ(replay.code, 0) << replay.out << replay.err;
  // This also shows that the folder exists, as is_empty throws for a missing path.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "game/entries")) << "an acknowledged entry is not kept";
}

TEST(Tournament, AnEntryTheServerNeverGotIsSentByTheNextRun) {
  pdtest::TempDir dir;
  // An entry left by a run whose server went away.
  const std::string kept = dir / "game/entries";
  std::filesystem::create_directories(kept);
  pdtest::LiveServer server;
  ASSERT_TRUE(server.start(dir.path().string(), {"--workers", "1"})) << server.log();
  const auto ticket = server.ticket("cy");
  int score = 0;
  // botEntry gives the game no platform URL, so the match is played on a real ticket while the
  // server hears nothing of the entry.
  std::ofstream(kept + "/entry-1.rec") << botEntry(dir, ticket, score);
  // The next run sends it at its start, whatever it plays.
  auto run = pdtest::runProgram(fmt::format("--headless --frames 30 --platform-url http://127.0.0.1:{} --data-dir {}",
                                            server.port(), dir / "game"));
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("an entry kept from an earlier run was sent (entry 1)"), std::string::npos) << run.err;
  // This run has no bot and lasts 30 frames, so entry 1 is the kept one and must have the score of
  // the earlier match.
  EXPECT_EQ(server.decided(1)["score"], score);
  // Once sent, the file is removed, or a later run would send it again.
  EXPECT_FALSE(std::filesystem::exists(kept + "/entry-1.rec"));
}

}  // namespace
