/*
 * Puts the store through one set of checks twice, on SQLite and on PostgreSQL, with the kind of
 * database as the test parameter. An entry goes through fixed steps: a ticket is added, a
 * recording is added on it, a worker claims the entry and then decides it with a verdict, which
 * the leaderboard and the counts reflect. Times are plain numbers of seconds passed in by the
 * caller, so the tests move the clock by choosing larger numbers and do not wait. Store objects
 * opened on one place share its tables and stand for separate server processes or workers.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "server/store.h"
#include "tests/server/store_places.h"

using namespace pd;
using namespace pd::server;

namespace {

class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  pdtest::TempDir dir;

  static TicketRow ticket(const std::string& nonce, const std::string& player, int64_t issued = 1000) {
    return {nonce, player, 42, issued + 600, issued};
  }
  // The counter is static, so the text differs from one call to the next in all tests of a
  // process. A failed add is recorded with EXPECT, since gtest's ASSERT cannot be used in a
  // function that returns a value.
  static int64_t add(Store& s, const TicketRow& t, int64_t now = 1000, Limits l = {}) {
    // Each entry its own recording: the same one again is a resend.
    static int made = 0;
    int64_t id = 0;
    EXPECT_EQ(s.addEntry(t, fmt::format("# pegdrop recording 1\n# entry {}\n", ++made), now, l, id), AddResult::Added);
    return id;
  }
  static Verdict verified(int32_t score, std::string level = "Rings") { return {true, score, std::move(level), "", ""}; }
};

TEST_P(StoreTest, LimitsTicketsAndEntriesPerPlayerAndTicket) {
  PDTEST_STORE_OR_SKIP(where, GetParam(), dir);
  Store s(where);
  // A player gets two tickets and three entries a minute, and a ticket holds two entries.
  Limits l{2, 3, 2};
  EXPECT_TRUE(s.addTicket(ticket("a1", "ann"), l));
  EXPECT_TRUE(s.addTicket(ticket("a2", "ann"), l));
  EXPECT_FALSE(s.addTicket(ticket("a3", "ann"), l)) << "a third ticket within the minute";
  // The refused ticket left nothing behind, so its nonce a3 can be added now.
  EXPECT_TRUE(s.addTicket(ticket("a3", "ann", 1061), l)) << "a minute later";
  EXPECT_TRUE(s.addTicket(ticket("b1", "bob"), l)) << "another player has limits of its own";

  int64_t id = 0, firstId = 0;
  EXPECT_EQ(s.addEntry(*s.ticket("a1"), "r1", 1000, l, firstId), AddResult::Added);
  EXPECT_EQ(s.addEntry(*s.ticket("a1"), "r2", 1000, l, id), AddResult::Added);
  EXPECT_EQ(s.addEntry(*s.ticket("a1"), "r3", 1000, l, id), AddResult::TicketLimit);
  // The ticket already holds its two entries, yet the answer is not TicketLimit: a recording that
  // is already held is recognised first.
  EXPECT_EQ(s.addEntry(*s.ticket("a1"), "r1", 1000, l, id), AddResult::AlreadyHeld) << "a resend is no new entry";
  EXPECT_EQ(id, firstId);
  EXPECT_EQ(s.addEntry(*s.ticket("a2"), "r4", 1000, l, id), AddResult::Added);
  // Ann has r1, r2 and r4 at 1000, so r5 would be her fourth. Ticket a2 holds one entry, so its
  // own limit is not what refuses r5.
  EXPECT_EQ(s.addEntry(*s.ticket("a2"), "r5", 1000, l, id), AddResult::PlayerLimit) << "four in a minute";
  EXPECT_EQ(s.addEntry(*s.ticket("a2"), "r6", 1061, l, id), AddResult::Added);
  EXPECT_EQ(s.counts(), (std::vector<int64_t>{4, 0, 0}));
}

TEST_P(StoreTest, EachEntryIsClaimedByOneWorkerAndAStaleClaimIsTakenAgain) {
  PDTEST_STORE_OR_SKIP(where, GetParam(), dir);
  Store s(where), other(where);
  s.addTicket(ticket("a1", "ann"), {});
  const int64_t first = add(s, *s.ticket("a1")), second = add(s, *s.ticket("a1"));
  // The last argument is the cutoff for stale claims. Both entries are claimed at 2000: at 2010
  // the cutoff is 1950 and they stay held, at 2070 it is 2010 and both can be taken again, the
  // oldest entry first.
  auto c1 = s.claim("w1", 2000, 2000 - 60);
  auto c2 = other.claim("w2", 2000, 2000 - 60);
  ASSERT_TRUE(c1 && c2);
  EXPECT_EQ(c1->id, first);
  EXPECT_EQ(c2->id, second);
  EXPECT_FALSE(s.claim("w3", 2010, 2010 - 60)) << "both are held";

  // w1 goes silent; after the reclaim time w3 takes its entry, and w1's late verdict is dropped.
  auto c3 = s.claim("w3", 2070, 2070 - 60);
  ASSERT_TRUE(c3);
  EXPECT_EQ(c3->id, first);
  EXPECT_EQ(c3->attempts, 2);
  EXPECT_FALSE(s.decide(*c1, verified(100), 2071));
  EXPECT_TRUE(s.decide(*c3, verified(200), 2072));
  EXPECT_FALSE(s.decide(*c3, verified(300), 2073)) << "decided once";
  EXPECT_EQ(s.entry(first)->score, 200);
}

TEST_P(StoreTest, ATicketVerifiesOneEntryOnly) {
  PDTEST_STORE_OR_SKIP(where, GetParam(), dir);
  Store s(where);
  s.addTicket(ticket("a1", "ann"), {});
  const int64_t first = add(s, *s.ticket("a1")), second = add(s, *s.ticket("a1"));
  // With a cutoff of 0 no claim is stale, so the second call gets the second entry. Both are
  // claimed before either is decided.
  auto c1 = s.claim("w", 2000, 0);
  auto c2 = s.claim("w", 2000, 0);
  ASSERT_TRUE(s.decide(*c1, verified(500), 2001));
  // True says that the verdict was taken, not that the entry passed: the store turns it into a
  // refusal because the first entry spent the ticket.
  ASSERT_TRUE(s.decide(*c2, verified(900), 2002));
  EXPECT_EQ(s.entry(first)->state, EntryState::Verified);
  auto e = s.entry(second);
  EXPECT_EQ(e->state, EntryState::Refused);
  EXPECT_EQ(e->reason, fmt::format("its ticket was already used by entry {}", first));
  int64_t id = 0;
  EXPECT_EQ(s.addEntry(*s.ticket("a1"), "another", 2003, {}, id), AddResult::TicketSpent);
}

TEST_P(StoreTest, TheLeaderboardRanksEachPlayersBestAndTiesShareARank) {
  PDTEST_STORE_OR_SKIP(where, GetParam(), dir);
  Store s(where);
  struct Play {
    const char* player;
    int32_t score;
    bool verified;
  } plays[] = {{"ann", 400, true}, {"ann", 900, true}, {"bob", 900, true},
               {"cid", 5000, false}, {"dee", 100, true}, {"ann", 50, true}};
  std::vector<int64_t> ids;
  for (size_t i = 0; i < std::size(plays); ++i) {
    const std::string nonce = fmt::format("n{}", i);
    // Ann takes three tickets at the same second, so the limits are raised out of the way.
    s.addTicket(ticket(nonce, plays[i].player), {1000, 1000, 1000});
    ids.push_back(add(s, *s.ticket(nonce), 1000, {1000, 1000, 1000}));
    auto c = s.claim("w", 2000, 0);
    Verdict v = plays[i].verified ? verified(plays[i].score) : Verdict{false, 0, "", "forged", ""};
    ASSERT_TRUE(s.decide(*c, v, 2000 + int64_t(i)));
  }
  auto board = s.leaderboard(10);
  ASSERT_EQ(board.size(), 3u) << "one row per player with a verified entry";
  EXPECT_EQ(board[0].player, "ann");
  EXPECT_EQ(board[0].entry, ids[1]) << "the earlier of equal scores first";
  EXPECT_EQ(board[1].player, "bob");
  EXPECT_EQ(board[1].rank, 1);
  EXPECT_EQ(board[2].rank, 3);
  EXPECT_EQ(board[2].level, "Rings");
  EXPECT_EQ(s.entry(ids[4])->rank, 3);
  // Her own 900 is not counted against her 400, nor is Cid's refused 5000. That leaves Bob's 900
  // above it, so the rank is 2.
  EXPECT_EQ(s.entry(ids[0])->rank, 2) << "an entry that is not its player's best: where its score stands";
  EXPECT_EQ(s.entry(ids[3])->reason, "forged");
  EXPECT_EQ(s.leaderboard(1).size(), 1u);
}

// Workers racing for one queue: every entry is decided exactly once.
TEST_P(StoreTest, ConcurrentWorkersDecideEveryEntryOnce) {
  PDTEST_STORE_OR_SKIP(where, GetParam(), dir);
  constexpr int kEntries = 60, kWorkers = 4;
  {
    Store s(where);
    for (int i = 0; i < kEntries; ++i) {
      const std::string nonce = fmt::format("n{}", i);
      s.addTicket(ticket(nonce, fmt::format("p{}", i)), {});
      add(s, *s.ticket(nonce));
    }
  }
  std::vector<std::vector<int64_t>> decided(kWorkers);
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkers; ++w)
    threads.emplace_back([&, w] {
      // A worker has a Store of its own and writes to its own vector in decided, which is sized
      // before the threads start, so the test needs no lock.
      Store s(where);
      while (auto c = s.claim(fmt::format("w{}", w), 3000, 0))
        if (s.decide(*c, verified(int32_t(c->id)), 3001)) decided[w].push_back(c->id);
    });
  for (auto& t : threads) t.join();
  std::multiset<int64_t> all;
  for (auto& d : decided) all.insert(d.begin(), d.end());
  // Both sizes are needed: one entry decided twice and another missed would still give 60 in all,
  // but 59 different ids.
  EXPECT_EQ(all.size(), size_t(kEntries));
  EXPECT_EQ(std::set<int64_t>(all.begin(), all.end()).size(), size_t(kEntries));
  EXPECT_EQ(Store(where).counts(), (std::vector<int64_t>{0, kEntries, 0}));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
