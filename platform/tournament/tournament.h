#pragma once
// The tournament platform, as a local service: launch and its own screens, the scene
// hand-off through the router, the per-match random sequence, score submission with
// success and failure callbacks, the results display and the return to the platform.
// Reach it with engine.service<pd::Tournament>(). Every answer reaches the game on the game
// thread, at the start of a frame.
//
// Trace: event "platform" with op "launch", "match" (match, seed), "exit", "progression",
// "tutorial", "random" (value), "submit" (score), "success", "failure" (reason),
// "results" (score) and "return".
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/system.h"
#include "platform/tournament/journal.h"
#include "platform/tournament/match_random.h"
#include "platform/tournament/platform_client.h"
#include "platform/tournament/scene_router.h"
#include "platform/tournament/ticket.h"

namespace pd {

class Engine;
class Component;

/// How the platform answers score submissions: --platform-submit ok | none | fail:REASON.
struct SubmitMode {
  // Server: a tournament server answers (--platform-url), its answers coming as the frame's
  // input; a replay of such a run takes them from its recording.
  enum class Answer { Ok, None, Fail, Server };
  Answer answer = Answer::Ok;
  std::string reason;  // for Fail
  /// Parses "ok", "none", "server" or "fail:REASON"; nothing for anything else (or an empty reason).
  static std::optional<SubmitMode> parse(const std::string& text);
};

/// A score the game submitted, in the order of submission.
struct Submission {
  int64_t match = 0;
  int32_t score = 0;
  bool operator==(const Submission&) const = default;
};

/// What the platform's screens show.
enum class PlatformScreen { Lobby, Results };

/// One line of a match's tally as the game shows it: what scored, and how much.
struct TallyLine {
  std::string label;
  std::string value;
  bool operator==(const TallyLine&) const = default;
};

/// The match result the results screen shows.
struct MatchResult {
  int64_t match = 0;
  int32_t score = 0;
  bool recorded = false;  // in the journal
  std::string problem;    // why it is not, when it is not
  Standing standing;      // among the journal's scores, when recorded
  std::string level;      // as the game named it; empty when it did not
  std::vector<TallyLine> tally;
};

class Tournament : public System {
 public:
  /// The scene of the platform's screens (lobby and results).
  static constexpr const char* kScene = "Platform";
  /// The platform's own progression room, for a game that has none of its own.
  static constexpr const char* kProgressionRoomScene = "PlatformProgressionRoom";
  static constexpr float kDefaultLatency = 0.5f;

  Tournament(Engine& engine, uint64_t runSeed, SubmitMode mode = {});
  ~Tournament() override;

  // --- launch and events -------------------------------------------------------------------
  /// Shows the platform's lobby. Needs a scene router: without one, logs an error, shows
  /// nothing and returns false.
  bool launch();
  bool launched() const { return launched_; }
  /// The router that receives the events: the newest active one; null when there is none.
  PlatformSceneRouter* router() const;
  /// Raises an event as the platform's own screens do. MatchBegins starts the next match
  /// (its number and seed) first. False, with an error line, when there is no router.
  bool raise(PlatformEvent e);
  bool beginMatch() { return raise(PlatformEvent::MatchBegins); }

  // --- the per-match random sequence -------------------------------------------------------
  /// The next value of the current match's sequence, in [0, 1). Before any match has begun,
  /// the values come from match 0's sequence.
  float randomValue();
  /// The match being played (number 0 before the first one) and its seed.
  const MatchDescription& currentMatch() const { return match_; }
  /// The seed the next match will have.
  uint64_t nextMatchSeed() const;
  /// Every match begun in this run, in order.
  const std::vector<MatchDescription>& matches() const { return matches_; }
  /// A tournament's ticket for the next match: that match plays the ticket's seed. A run
  /// holds one ticket; the matches after its own are practice, of the run's seeds.
  void setTicket(MatchTicket t) { ticket_ = std::move(t); }
  const std::optional<MatchTicket>& ticket() const { return ticket_; }
  /// The number of the match that played the ticket; 0 while none has.
  int64_t ticketMatch() const { return ticketMatch_; }
  uint64_t runSeed() const { return runSeed_; }
  /// The game names the level it laid out for the current match (kept in the journal).
  void setMatchLevel(std::string level) { level_ = std::move(level); }
  const std::string& matchLevel() const { return level_; }
  /// The game names the boosters it dealt to the current match, in their slots' order.
  void setMatchDeal(std::vector<std::string> boosters) { deal_ = std::move(boosters); }
  const std::vector<std::string>& matchDeal() const { return deal_; }
  /// The game hands over the current match's tally, which the results screen shows.
  void setMatchTally(std::vector<TallyLine> lines) { tally_ = std::move(lines); }

  // --- score submission --------------------------------------------------------------------
  using SuccessFn = std::function<void()>;
  using FailureFn = std::function<void(const std::string& reason)>;
  /// Submits the current match's score. After the latency (real time) exactly one of the
  /// callbacks runs, at the start of a frame: success once the score is in the journal,
  /// failure with a reason when the platform refuses it or the journal cannot be written.
  /// With the mode "none" neither ever runs. With an owner, the callbacks are dropped once the
  /// owner has been removed (the score is still recorded).
  void submitScore(int32_t score, SuccessFn onSuccess, FailureFn onFailure, const Component* owner = nullptr);
  /// Applies to submissions made from now on.
  void setSubmitMode(SubmitMode m) { mode_ = std::move(m); }
  const SubmitMode& submitMode() const { return mode_; }
  void setLatency(float realSeconds) { latency_ = realSeconds; }
  float latency() const { return latency_; }
  /// Submissions still waiting for their answer.
  size_t pendingSubmissions() const { return pending_.size(); }
  /// Every score submitted in this run, answered or not.
  const std::vector<Submission>& submissions() const { return submitted_; }

  // --- results and return ------------------------------------------------------------------
  /// Shows the tournament results with this score. The score is recorded for the current
  /// match unless a confirmed submission already recorded it (or the platform refuses
  /// submissions, mode "fail").
  void displayResults(int32_t score);
  /// Leaves the game for the platform's screens: the results of the match just recorded,
  /// when they have not been shown yet, else the lobby.
  void returnToPlatform();
  /// The lobby again (the results screen's "Continue", the progression room's "Back").
  void showLobby() { showScreen(PlatformScreen::Lobby); }

  // --- for the platform's screens and tests ------------------------------------------------
  PlatformScreen screen() const { return screen_; }
  const std::optional<MatchResult>& lastResult() const { return lastResult_; }
  MatchJournal& journal() { return journal_; }
  const MatchJournal& journal() const { return journal_; }
  /// The script's "platform" command: match|exit|progression|tutorial, or submit ok|none|fail REASON.
  std::string runCommand(const std::vector<std::string>& args);

  // --- against a tournament server (mode "server") -----------------------------------------
  /// The live connection; a replay has none and reads the answers from its recording.
  void setClient(std::unique_ptr<PlatformClient> c, std::string player);
  /// An answer of the server, as the frame's input brings it (kind, text).
  std::string takeAnswer(const std::vector<std::string>& args);
  /// A submission waits for its recording, which the host makes at the start of the next frame.
  bool wantsEntry() const { return entryWanted_; }
  void sendEntry(const std::string& recording);
  /// Waiting for a ticket before the match begins.
  bool fetchingTicket() const { return ticketRequested_; }
  /// Why the last ticket asked for did not come; empty once one is asked for again.
  const std::string& ticketProblem() const { return ticketProblem_; }
  /// What the server made of the entry of the ticket's match, for the player: waiting for it,
  /// verified with its rank, or not counted and why; empty before the entry is sent.
  const std::string& entryVerdict() const { return verdict_; }
  void pollInput(std::vector<InputEvent>& out) override;
  Engine& engine() const { return engine_; }

  void beginFrame() override;

 private:
  struct Pending {
    double due;
    int32_t score;
    SubmitMode mode;
    SuccessFn onSuccess;
    FailureFn onFailure;
    AliveToken owner;
    MatchDescription match;
    std::string level;
    std::vector<TallyLine> tally;
  };
  void answer(Pending& p);
  void answerEntry(const std::string& kind, const std::string& text);
  std::string recordScore(int32_t score, const MatchDescription& m, const std::string& level,
                          const std::vector<TallyLine>& tally);
  void showScreen(PlatformScreen s);

  Engine& engine_;
  uint64_t runSeed_;
  SubmitMode mode_;
  float latency_ = kDefaultLatency;
  MatchDescription match_;
  std::vector<MatchDescription> matches_;
  std::optional<MatchTicket> ticket_;
  int64_t ticketMatch_ = 0;
  MatchRandom random_;
  std::string level_;
  std::vector<TallyLine> tally_;
  std::vector<std::string> deal_;
  std::vector<Pending> pending_;
  std::vector<Submission> submitted_;
  MatchJournal journal_;
  std::optional<MatchResult> lastResult_;
  int64_t recordedMatch_ = -1;  // the match whose score the journal holds from this run
  bool resultShown_ = false, launched_ = false;
  PlatformScreen screen_ = PlatformScreen::Lobby;
  std::unique_ptr<PlatformClient> client_;
  std::string player_;
  bool ticketRequested_ = false, entryWanted_ = false;
  std::string ticketProblem_, verdict_;
};

}  // namespace pd
