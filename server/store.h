#pragma once
// The tournament's records: tickets, entries with their verdicts, and the leaderboard read from
// them. The same schema and queries on SQLite and PostgreSQL. An entry is acknowledged only once
// its row is committed; claims by workers expire, so an entry whose worker died is taken again,
// and a verdict is written only by the worker that holds the claim, so each entry gets one.
// One Store per thread (it holds one connection).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sql/database.h"
#include "server/tickets.h"

namespace pd::server {

struct Limits {
  int entriesPerTicket = 3;        // entries sent with one ticket, verified or not
  int entriesPerPlayerMinute = 6;  // entries of one player in the last 60 s
  int ticketsPerPlayerMinute = 10;
};

struct TicketRow {
  std::string nonce, player;
  uint64_t seed = 0;
  int64_t expires = 0, issued = 0;
};

enum class EntryState { Pending, Verified, Refused };
const char* entryStateName(EntryState s);  // "pending", "verified", "refused"

struct Verdict {
  bool verified = false;
  int32_t score = 0;
  std::string level;
  std::string reason;  // why it was refused
  std::string nonce;   // the ticket its replay was checked against
};

struct EntryView {
  int64_t id = 0;
  std::string player, level, reason;
  EntryState state = EntryState::Pending;
  int32_t score = 0;
  int rank = 0;     // among the players' best scores, when verified
  int players = 0;  // players with a verified entry, when verified
  int64_t received = 0, decided = 0;
};

struct LeaderboardRow {
  int rank = 0;
  std::string player, level;
  int32_t score = 0;
  int64_t entry = 0, time = 0;  // the entry and when it was verified (Unix seconds)
};

struct Claim {
  int64_t id = 0;
  std::string token, recording, ticket;
  int attempts = 0;  // this claim included
  int64_t received = 0;
};

// AlreadyHeld: the same recording of the same ticket came before (a client that lost the answer
// sends it again); id is that entry's.
enum class AddResult { Added, AlreadyHeld, TicketSpent, TicketLimit, PlayerLimit };

class Store {
 public:
  /// Opens the database and makes its tables when they are missing. Throws SqlError.
  explicit Store(const std::string& where);
  Database& db() { return *db_; }

  /// Keeps a ticket issued to a player; false when the player has had too many this minute.
  bool addTicket(const TicketRow& t, const Limits& limits);
  std::optional<TicketRow> ticket(const std::string& nonce);

  /// Queues an entry of a ticket's player; returns the result and, when added, its id.
  AddResult addEntry(const TicketRow& t, const std::string& recording, int64_t now, const Limits& limits,
                     int64_t& id);

  /// Takes the oldest pending entry nobody holds (or whose holder has been silent since before
  /// staleBefore), for the worker named by token.
  std::optional<Claim> claim(const std::string& token, int64_t now, int64_t staleBefore);
  /// Writes the verdict while the claim is still held; false when it is not (another worker
  /// took the entry). A second verified entry of one ticket is refused here.
  bool decide(const Claim& c, Verdict v, int64_t now);

  std::optional<EntryView> entry(int64_t id);
  std::vector<LeaderboardRow> leaderboard(int limit);
  /// Entries in each state: pending, verified, refused.
  std::vector<int64_t> counts();

 private:
  int rankOf(int32_t score, const std::string& player);
  std::unique_ptr<Database> db_;
};

}  // namespace pd::server
