// A tournament server's replies read by the client: the expected answers, and anything else
// (garbage, wrong types, numbers out of range, unknown states, no answer) as a failure that
// says what was wrong.
#include "platform/tournament/server_exchange.h"

#include <gtest/gtest.h>

using namespace pd;

namespace {

// A reply that arrived, whatever its status; the field for a transport problem stays empty.
ServerReply reply(int status, std::string body) {
  return {true, status, std::move(body), {}};
}
// No reply arrived, so there is no status or body, only the reason.
ServerReply none(std::string why) {
  return {false, 0, {}, std::move(why)};
}

TEST(ServerExchange, ATicketIsTakenOnlyFromAWellFormedAnswer) {
  // The expected text is searched for inside the answer, so a row may give just the part that
  // matters. In the row with "a\nanswer", JSON turns the escape into a real line break: a ticket
  // has to be one line, and this one would otherwise carry a second line that reads like a
  // verdict.
  const struct {
    ServerReply r;
    const char* kind;
    const char* text;
  } table[] = {
      {reply(201, R"({"ticket": "pegdrop-ticket 1 seed=5", "seed": 5})"), "ticket",
       "pegdrop-ticket 1 seed=5"},
      {none("no connection"), "ticket-refused", "the tournament server cannot be reached (no connection)"},
      {reply(429, R"({"error": "at most 5 tickets a minute"})"), "ticket-refused",
       "the tournament server refused it: at most 5 tickets a minute"},
      {reply(502, "<html>bad gateway</html>"), "ticket-refused", "the tournament server answered 502"},
      {reply(201, "not json"), "ticket-refused", "unreadable (no ticket in it)"},
      {reply(201, R"(["pegdrop-ticket"])"), "ticket-refused", "unreadable"},
      {reply(201, R"({"ticket": 7})"), "ticket-refused", "unreadable"},
      {reply(201, R"({"ticket": "a\nanswer verified 1 1 1"})"), "ticket-refused", "unreadable"},
      {reply(400, R"({"error": 12})"), "ticket-refused", "the tournament server answered 400"},
  };
  for (const auto& c : table) {
    const PlatformAnswer a = ticketAnswer(c.r);
    EXPECT_EQ(a.kind, c.kind) << c.r.body;
    EXPECT_NE(a.text.find(c.text), std::string::npos) << c.r.body << ": " << a.text;
  }
}

TEST(ServerExchange, AReceiptSaysWhetherTheEntryIsHeldOrWorthSendingAgain) {
  // The id tells whether the server holds the entry, and again whether the same recording may be
  // sent once more. A refusal of the recording itself (400, 409) is final. Too many requests
  // (429), a server error (503) or silence says nothing about the recording, so it stays worth
  // sending. A 202 without a usable id is also sent again, since the entry could not be followed:
  // 0 is no id, and 18446744073709551615 does not fit in 64 signed bits.
  const struct {
    ServerReply r;
    int64_t id;
    bool again;
    const char* says;
  } table[] = {
      {reply(202, R"({"id": 41, "status": "pending"})"), 41, false, ""},
      {reply(202, R"({"id": "41"})"), 0, true, "no entry id"},
      {reply(202, R"({"id": 0})"), 0, true, "no entry id"},
      {reply(202, R"({"id": 18446744073709551615})"), 0, true, "no entry id"},
      {reply(400, R"({"error": "the ticket expired"})"), 0, false, "refused it: the ticket expired"},
      {reply(409, R"({"error": "used"})"), 0, false, "used"},
      {reply(429, R"({"error": "slow down"})"), 0, true, "slow down"},
      {reply(503, "{}"), 0, true, "answered 503"},
      {none("no whole answer within 10 s"), 0, true, "cannot be reached (no whole answer within 10 s)"},
  };
  for (const auto& c : table) {
    const EntryReceipt e = entryReceipt(c.r);
    EXPECT_EQ(e.id, c.id) << c.r.body;
    EXPECT_EQ(e.worthResending, c.again) << c.r.body;
    EXPECT_NE(e.problem.find(c.says), std::string::npos) << c.r.body << ": " << e.problem;
  }
}

TEST(ServerExchange, AVerdictIsReadWithItsTypesChecked) {
  // Long enough that the reason has to be cut, which shows as three dots at its end.
  const std::string longReason(5000, 'x');
  // A row that is not decided makes the client look again: pending, a 404 or no connection. A 200
  // that cannot be read is decided at once as refused. That covers a score given as text, 10.5,
  // 99999999999 (above the 32-bit limit of 2147483647) and rank 12 among 9 players. A line break
  // inside a reason becomes a space, keeping the answer on one line.
  const struct {
    ServerReply r;
    bool decided;
    const char* kind;
    const char* text;
  } table[] = {
      {reply(200, R"({"status": "verified", "score": 3575, "rank": 2, "players": 9})"), true, "verified",
       "3575 2 9"},
      {reply(200, R"({"status": "refused", "reason": "the replay\nsubmits 10"})"), true, "refused",
       "the replay submits 10"},
      {reply(200, R"({"status": "refused"})"), true, "refused", "no reason given"},
      {reply(200, R"({"status": "pending"})"), false, "", ""},
      {reply(404, R"({"error": "there is no entry 5"})"), false, "", ""},
      {none("no connection"), false, "", ""},
      {reply(200, R"({"status": "verified", "score": "3575", "rank": 2, "players": 9})"), true, "refused",
       "unreadable"},
      {reply(200, R"({"status": "verified", "score": 99999999999, "rank": 2, "players": 9})"), true,
       "refused", "unreadable"},
      {reply(200, R"({"status": "verified", "score": 10, "rank": 12, "players": 9})"), true, "refused",
       "unreadable"},
      {reply(200, R"({"status": "verified", "score": 10.5, "rank": 1, "players": 1})"), true, "refused",
       "unreadable"},
      {reply(200, R"({"status": "crowned"})"), true, "refused", "unreadable (no verdict in it)"},
      {reply(200, "{{{{"), true, "refused", "unreadable"},
      {reply(200, R"({"status": "refused", "reason": ")" + longReason + R"("})"), true, "refused", "xxx..."},
  };
  for (const auto& c : table) {
    const EntryVerdict v = entryVerdict(c.r);
    EXPECT_EQ(v.decided, c.decided) << c.r.body;
    EXPECT_EQ(v.answer.kind, c.kind) << c.r.body;
    EXPECT_NE(v.answer.text.find(c.text), std::string::npos) << c.r.body << ": " << v.answer.text;
    // Checked for each row, though the reason of 5000 characters is the one that puts it to the
    // test.
    EXPECT_LT(v.answer.text.size(), 400u) << "a reason fits a panel";
  }
}

}  // namespace
