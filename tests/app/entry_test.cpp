// Tournament entries: a match played on a ticket's seed, recorded with its ticket and the
// identity of the build and content that played it.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "common/program.h"
#include "common/temp_dir.h"
#include "platform/tournament/ticket_signing.h"

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

class Entry : public ::testing::Test {
 protected:
  pdtest::TempDir tmp;
  pd::TicketKey key{std::string(48, 'k')};
};

TEST_F(Entry, TheMatchPlaysTheTicketsSeedAndTheRecordingCarriesTicketAndIdentity) {
  const pd::MatchTicket ticket = pd::issueTicket(key, 123456789, 4'000'000'000);
  const std::string t = write(tmp / "ticket", pd::ticketText(ticket) + "\n");
  const std::string rec = tmp / "r.txt", trace = tmp / "t.jsonl", again = tmp / "again.jsonl";
  auto r = pdtest::runProgram(
      fmt::format("--headless --bot --seed 4 --ticket {} --record {} --trace {}", t, rec, trace), 120);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string recording = readAll(rec), traced = readAll(trace);
  EXPECT_NE(traced.find("\"op\":\"match\",\"match\":1,\"seed\":123456789"), std::string::npos);
  EXPECT_NE(recording.find("\n# ticket " + pd::ticketText(ticket) + "\n"), std::string::npos) << recording;
  EXPECT_TRUE(std::regex_search(recording, std::regex("\n# build ieee754-\\S+\n# content levels=[0-9a-f]{16} "
                                                      "constants=[0-9a-f]{16}\n")))
      << recording;
  // The replay takes the ticket from the recording and plays the same match.
  ASSERT_EQ(pdtest::runProgram(fmt::format("--headless --script {} --trace {}", rec, again), 120).code, 0);
  EXPECT_EQ(readAll(again), traced);
}

TEST_F(Entry, ABadTicketFileStopsTheGameSayingWhy) {
  const std::string good = pd::ticketText(pd::issueTicket(key, 5, 4'000'000'000));
  struct Case {
    std::string text, problem;
  };
  const Case cases[] = {
      {"", "not a ticket"},
      {good + "\n" + good + "\n", "mac="},
      {good.substr(0, good.size() - 3), "mac="},
  };
  for (const Case& c : cases) {
    auto r = pdtest::runProgram(fmt::format("--headless --bot --ticket {}", write(tmp / "bad", c.text)));
    EXPECT_EQ(r.code, 2) << c.text;
    EXPECT_NE(r.err.find("--ticket " + (tmp / "bad") + ": " ), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
  }
}

}  // namespace
