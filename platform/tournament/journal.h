#pragma once
// The match journal: every score the tournament platform confirmed, kept in an SQLite file
// in the player's data folder. A score is confirmed only once its entry is committed, so a
// confirmed score is never lost; a journal that cannot be written refuses with a reason.
// The file is marked as the game's own (its application id): a database of another program
// is refused and never written, a file that is not a database at all is set aside as
// journal.sqlite.corrupt and a new journal started, and a journal deleted or replaced while
// the game runs is opened again at the next score.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace pd {

struct JournalEntry {
  int64_t match = 0;     // match number within its run (1 for the first)
  uint64_t runSeed = 0;  // with match, replays the match's random sequence (--seed)
  uint64_t seed = 0;     // the match's own seed
  std::string level;     // the level the game reported for the match; empty when none
  int32_t score = 0;
  std::string time;  // when it was recorded, UTC, "YYYY-MM-DDTHH:MM:SSZ"
};

/// Where a score stands among the journal's scores: rank 1 is the best; ties share a rank.
struct Standing {
  int rank = 0;
  int of = 0;
};

class MatchJournal {
 public:
  /// The path that keeps the journal in memory only.
  static constexpr const char* kInMemory = ":memory:";

  MatchJournal() = default;
  ~MatchJournal();
  MatchJournal(const MatchJournal&) = delete;
  MatchJournal& operator=(const MatchJournal&) = delete;

  /// Opens the journal file (creating it and its folder when missing). Returns an error text,
  /// empty when it is ready for writing. After a failure the journal stays closed, and the
  /// next record() tries to open it again (a lock may have gone by then).
  std::string open(const std::string& path);
  void close();
  /// Open for reading (a read-only journal is open but not writable).
  bool isOpen() const { return db_ != nullptr; }
  bool writable() const { return writable_; }
  const std::string& path() const { return path_; }

  /// Writes one entry in its own transaction. Returns an error text; empty means committed.
  std::string record(const JournalEntry& e);
  /// What the last open did that the player should hear of although it went on (a broken file
  /// set aside); empty when nothing. Taking it clears it.
  std::string takeNotice() { return std::exchange(notice_, {}); }

  /// The application id that marks a journal of this game.
  static constexpr int32_t kApplicationId = 0x50474450;  // "PGDP"

  /// The newest entries first, at most n. Empty when the journal cannot be read.
  std::vector<JournalEntry> recent(int n) const;
  /// The best score recorded, if any.
  std::optional<int32_t> best() const;
  /// Where score stands among the recorded scores (it counts as one of them when recorded).
  Standing standing(int32_t score) const;
  /// Number of entries; -1 when the journal cannot be read.
  int64_t count() const;

  /// The current time in the journal's format.
  static std::string utcNow();

 private:
  std::string openOnce(const std::string& path, bool& notADatabase);
  std::string prepare(bool& notADatabase);
  bool sameFileAsOpened() const;
  sqlite3* db_ = nullptr;
  std::string path_, notice_;
  bool writable_ = false;
  uint64_t device_ = 0, inode_ = 0;  // the file that was opened
};

}  // namespace pd
