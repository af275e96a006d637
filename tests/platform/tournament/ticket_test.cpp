// Match tickets: their one-line form, the tournament's signature and what makes one not count.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "common/temp_dir.h"
#include "platform/tournament/ticket.h"
#include "platform/tournament/ticket_signing.h"

using namespace pd;

namespace {

// The secret is long enough to count as a key.
const std::string kSecret(40, 'k');
// The time is handed to each check as a number, so no result here depends on the clock of the
// machine.
constexpr int64_t kNow = 1'800'000'000;

TEST(MatchTicket, ItsLineReadsBackAsTheSameTicket) {
  TicketKey key(kSecret);
  // Expires 600 s after the fixed time, so the check below is made well before it.
  const MatchTicket t = issueTicket(key, 8167339, kNow + 600);
  EXPECT_EQ(t.nonce.size(), kTicketNonceHex);
  EXPECT_NE(t.nonce, issueTicket(key, 8167339, kNow + 600).nonce) << "every ticket has a nonce of its own";
  MatchTicket back;
  // No value means the line was read. The single line break at the end is accepted, as a line from
  // a file would have one.
  ASSERT_EQ(parseTicket(ticketText(t) + "\n", back), std::nullopt);
  EXPECT_EQ(back, t);
  EXPECT_TRUE(checkTicket(back, key, kNow, 8167339));
}

TEST(MatchTicket, MalformedLinesAreRefusedSayingWhy) {
  const std::string nonce(32, 'a'), mac(64, 'b');
  // The signature is made up, yet the line is read: parsing looks at the form alone and leaves the
  // signature to the check. As this line passes, a case below fails because of what it changes.
  const std::string good = "pegdrop-ticket 1 seed=5 nonce=" + nonce + " expires=9 mac=" + mac;
  MatchTicket t;
  ASSERT_EQ(parseTicket(good, t), std::nullopt);
  struct Case {
    std::string text, problem;
  };
  // Numbers have one spelling, so a leading zero or a plus sign is refused. The seed
  // 9007199254740992 is 2 to the 53rd, the first one too large. The nonce takes exactly 32
  // lower-case hex digits, the fields keep a fixed order, and nothing may follow the signature but
  // one line break.
  const Case cases[] = {
      {"", "not a ticket"},
      {"pegdrop-ticket 2 seed=5", "not a ticket"},
      {"pegdrop-ticket 1 seed=05 nonce=" + nonce + " expires=9 mac=" + mac, "seed="},
      {"pegdrop-ticket 1 seed=+5 nonce=" + nonce + " expires=9 mac=" + mac, "seed="},
      {"pegdrop-ticket 1 seed=9007199254740992 nonce=" + nonce + " expires=9 mac=" + mac, "seed="},
      {"pegdrop-ticket 1 seed=5 nonce=" + std::string(32, 'A') + " expires=9 mac=" + mac, "nonce="},
      {"pegdrop-ticket 1 seed=5 nonce=" + nonce + "a expires=9 mac=" + mac, "nonce="},
      {"pegdrop-ticket 1 seed=5 nonce=" + nonce + " expires=-9 mac=" + mac, "expires="},
      {"pegdrop-ticket 1 seed=5 expires=9 nonce=" + nonce + " mac=" + mac, "nonce="},
      {good + " extra=1", "mac="},
      {good + "\n\n", "mac="},
      {good.substr(0, good.size() - 1), "mac="},
  };
  for (const Case& c : cases) {
    auto problem = parseTicket(c.text, t);
    ASSERT_TRUE(problem) << c.text;
    // The problem names the field where reading stopped, which for swapped fields is the one
    // expected at that place.
    EXPECT_NE(problem->find(c.problem), std::string::npos) << c.text << ": " << *problem;
  }
}

TEST(MatchTicket, CountsOnlySignedUnexpiredForItsSeedAndOnce) {
  TicketKey key(kSecret), other(std::string(40, 'x'));
  const MatchTicket t = issueTicket(key, 42, kNow + 60);
  MatchTicket forged = t;
  forged.seed = 43;  // the same signature over another board
  MatchTicket later = t;
  // The expiry moves to kNow + 3660 under the old signature. It is checked at kNow + 120, when the
  // real ticket has expired and this one has not, so only the signature can refuse it.
  later.expires += 3600;
  const std::set<std::string> used{t.nonce};
  auto wasUsed = [&](std::string_view n) { return used.count(std::string(n)) != 0; };
  struct Case {
    const char* what;
    TicketCheck check;
    const char* reason;
  };
  // Each case breaks one condition. The changed seed is checked against a match that played 43, so
  // the seeds agree and the signature alone is wrong. The expiry is itself too late: the ticket
  // expires at kNow + 60 and is refused from that second on.
  const Case cases[] = {
      {"another key", checkTicket(t, other, kNow, 42), "signature is not the tournament's"},
      {"a changed seed", checkTicket(forged, key, kNow, 43), "signature"},
      {"a changed expiry", checkTicket(later, key, kNow + 120, 42), "signature"},
      {"expired", checkTicket(t, key, kNow + 61, 42), "expired at"},
      {"at its expiry", checkTicket(t, key, kNow + 60, 42), "expired at"},
      {"another seed played", checkTicket(t, key, kNow, 41), "for the match seed 42, the match played 41"},
      {"reused", checkTicket(t, key, kNow, 42, wasUsed), "used before"},
      {"no key", checkTicket(t, TicketKey(), kNow, 42), "no key"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.check) << c.what;
    EXPECT_NE(c.check.reason.find(c.reason), std::string::npos) << c.what << ": " << c.check.reason;
  }
  // One second before its expiry, and with a lookup that knows no used ticket, the same ticket
  // counts.
  EXPECT_TRUE(checkTicket(t, key, kNow + 59, 42, [](std::string_view) { return false; }));
}

TEST(TicketKeyFile, OnlyTheOwnersRegularFileOfEnoughBytes) {
  pdtest::TempDir tmp;
  auto write = [&](const std::string& name, const std::string& bytes, int mode) {
    const std::string path = tmp / name;
    std::ofstream(path) << bytes;
    // The mode is set after writing, because the file is created with rights that depend on the
    // user's mask.
    std::filesystem::permissions(path, std::filesystem::perms(mode));
    return path;
  };
  const std::string secret = "s3cret-" + std::string(40, 'q');
  TicketKey key;
  EXPECT_EQ(key.load(write("good", secret + "\n", 0600)), "");
  // Keys are compared by what they sign, here the key read from the file against one made from the
  // secret without a line break.
  EXPECT_EQ(key.mac("x"), TicketKey(secret).mac("x")) << "the line break is not part of the key";
  // The link leads to the file that was just accepted, so being a link is the only reason to
  // refuse it.
  std::filesystem::create_symlink(tmp / "good", tmp / "link");
  struct Case {
    std::string path, problem;
  };
  const Case cases[] = {
      {write("shared", secret, 0640), "read or written by others (mode 640)"},
      {write("world", secret, 0604), "(mode 604)"},
      {write("short", "tiny", 0600), "holds 4 bytes"},
      {tmp / "link", "symbolic link"},
      {tmp.path().string(), "not a regular file"},
      {tmp / "absent", "cannot be read"},
  };
  for (const Case& c : cases) {
    // The same key object was loaded from the good file before. A failed load has to leave it
    // unusable and not holding the earlier secret.
    const std::string problem = key.load(c.path);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.path << ": " << problem;
    EXPECT_EQ(problem.find("s3cret"), std::string::npos) << "a problem never shows the key";
    EXPECT_FALSE(key.usable()) << c.path;
  }
}

}  // namespace
