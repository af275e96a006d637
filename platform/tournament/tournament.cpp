/*
 * Runs the platform's side of a match as an engine system. raise() passes events to the scene
 * router and, when a match begins, first fixes its seed and restarts the random sequence.
 * submitScore() queues a score in pending_, which beginFrame() answers when it is due or, against
 * a server, takeAnswer() answers from the frame's input. Either way recordScore() writes the
 * journal and sets recordedMatch_ and lastResult_, which displayResults() and returnToPlatform()
 * use to avoid a second entry and to choose the screen.
 */
#include "platform/tournament/tournament.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/engine/script_commands.h"

namespace pd {

std::optional<SubmitMode> SubmitMode::parse(const std::string& text) {
  if (text == "ok") return SubmitMode{Answer::Ok, {}};
  if (text == "none") return SubmitMode{Answer::None, {}};
  if (text == "server") return SubmitMode{Answer::Server, {}};
  // "fail:" is five characters, so "fail:offline" gives the reason "offline", while "fail:" alone
  // is refused.
  if (text.rfind("fail:", 0) == 0 && text.size() > 5) return SubmitMode{Answer::Fail, text.substr(5)};
  return std::nullopt;
}

Tournament::Tournament(Engine& engine, uint64_t runSeed, SubmitMode mode)
    : engine_(engine), runSeed_(runSeed), mode_(std::move(mode)) {
  match_.seed = matchSeed(runSeed_, 0);
  random_.reseed(match_.seed);
  engine_.addSystem(this);
}

// Undoes the constructor's addSystem(), which gave the engine a pointer to this object.
Tournament::~Tournament() {
  engine_.removeSystem(this);
}

PlatformSceneRouter* Tournament::router() const {
  auto all = engine_.findAllComponents<PlatformSceneRouter>();
  return all.empty() ? nullptr : all.back();
}

void Tournament::showScreen(PlatformScreen s) {
  screen_ = s;
  if (engine_.hasScene(kScene)) engine_.loadScene(kScene);
}

bool Tournament::launch() {
  // Checked before anything changes, so a failed launch leaves launched_ and the screen as they
  // were.
  if (!router()) {
    engine_.log().error("The tournament platform cannot be launched: there is no platform scene router");
    return false;
  }
  launched_ = true;
  engine_.trace().event("platform", {{"op", "launch"}});
  showScreen(PlatformScreen::Lobby);
  return true;
}

bool Tournament::raise(PlatformEvent e) {
  PlatformSceneRouter* r = router();
  if (!r) {
    engine_.log().error(fmt::format(
        "The tournament platform's {} event has no platform scene router to go to", platformEventName(e)));
    return false;
  }
  // Against a server the run's first match waits for its ticket; the answer begins it.
  if (e == PlatformEvent::MatchBegins && mode_.answer == SubmitMode::Answer::Server && !ticket_ &&
      ticketMatch_ == 0) {
    // Asking to begin again while the ticket is awaited sends no second request. The flag is set
    // even without a client, as in a replay, since takeAnswer() ignores a ticket nobody asked for.
    if (!ticketRequested_) {
      ticketRequested_ = true;
      ticketProblem_.clear();
      engine_.trace().event("platform", {{"op", "ticket-request"}});
      if (client_) client_->requestTicket(player_);
    }
    return true;
  }
  if (e == PlatformEvent::MatchBegins) {
    // The seed must be chosen before the number goes up and before ticketMatch_ is set:
    // nextMatchSeed() adds the one itself, and gives the ticket's seed only while no match has
    // played it.
    match_.seed = nextMatchSeed();
    match_.number += 1;
    if (ticket_ && ticketMatch_ == 0) ticketMatch_ = match_.number;
    matches_.push_back(match_);
    random_.reseed(match_.seed);
    level_.clear();
    tally_.clear();
    deal_.clear();
    engine_.trace().event("platform",
                          {{"op", "match"}, {"match", match_.number}, {"seed", int64_t(match_.seed)}});
  } else {
    engine_.trace().event("platform", {{"op", platformEventName(e)}});
  }
  if (e == PlatformEvent::PlatformExits) launched_ = false;
  r->raise(e, match_);
  return true;
}

// A ticket's match still uses up a number: if match 1 plays the ticket, match 2 takes the run's
// seed for index 2, and index 1 is never played.
uint64_t Tournament::nextMatchSeed() const {
  if (ticket_ && ticketMatch_ == 0) return ticket_->seed;
  return matchSeed(runSeed_, match_.number + 1);
}

float Tournament::randomValue() {
  float v = random_.value();
  engine_.trace().event("platform", {{"op", "random"}, {"value", v}});
  return v;
}

void Tournament::submitScore(int32_t score, SuccessFn onSuccess, FailureFn onFailure,
                             const Component* owner) {
  engine_.trace().event("platform", {{"op", "submit"}, {"score", score}});
  submitted_.push_back({match_.number, score});
  if (mode_.answer == SubmitMode::Answer::None) return;  // the platform never answers
  if (mode_.answer == SubmitMode::Answer::Server) {
    // Both numbers are 0 before the first match, so the second test keeps a score submitted then
    // from counting as the ticket's.
    entryWanted_ = ticketMatch_ == match_.number && match_.number > 0;
    if (entryWanted_) verdict_ = "Waiting for the tournament's verdict...";
  }
  // A server's answer comes as input, never by the clock.
  const double due =
      mode_.answer == SubmitMode::Answer::Server ? 1e300 : engine_.time().realtime() + latency_;
  // The mode, match, level and tally are copied, because a new match or setSubmitMode() may change
  // them before the answer comes.
  pending_.push_back({due, score, mode_, std::move(onSuccess), std::move(onFailure),
                      owner ? owner->aliveToken() : nullptr, match_, level_, tally_});
}

void Tournament::setClient(std::unique_ptr<PlatformClient> c, std::string player) {
  client_ = std::move(c);
  player_ = std::move(player);
}

// Answers are not acted on here but join the frame's input, so a replay can feed the same ones to
// takeAnswer() without a client.
void Tournament::pollInput(std::vector<InputEvent>& out) {
  if (!client_) return;
  for (PlatformAnswer& a : client_->takeAnswers())
    out.push_back(InputEvent::command(command::kAnswer, {a.kind, a.text}));
}

void Tournament::sendEntry(const std::string& recording) {
  entryWanted_ = false;
  if (client_) client_->sendEntry(recording);
}

std::string Tournament::takeAnswer(const std::vector<std::string>& args) {
  if (args.size() != 2 || !isPlatformAnswerKind(args[0])) return "answer takes a kind and a text";
  const std::string& kind = args[0];
  const std::string& text = args[1];
  engine_.trace().event("platform", {{"op", "answer"}, {"kind", kind}});
  if (kind == "ticket" || kind == "ticket-refused") {
    if (!ticketRequested_) return {};  // not asked for: nothing to begin
    // Cleared whatever the answer is, so that after a refusal or an unreadable ticket the next
    // MatchBegins asks again.
    ticketRequested_ = false;
    MatchTicket t;
    if (kind == "ticket-refused") {
      ticketProblem_ = text;
      engine_.log().warning("No ticket from the tournament: " + text);
      return {};
    }
    if (auto problem = parseTicket(text, t)) {
      ticketProblem_ = "the tournament's ticket is unreadable: " + *problem;
      engine_.log().warning("The tournament's ticket is unreadable: " + *problem);
      return {};
    }
    // The ticket must be in place before the event is raised; otherwise raise() would ask for
    // another one instead of beginning the match.
    setTicket(t);
    raise(PlatformEvent::MatchBegins);
    return {};
  }
  answerEntry(kind, text);
  return {};
}

// The server's verdict answers the oldest submission still waiting.
void Tournament::answerEntry(const std::string& kind, const std::string& text) {
  auto it = std::find_if(pending_.begin(), pending_.end(),
                         [](const Pending& p) { return p.mode.answer == SubmitMode::Answer::Server; });
  if (it == pending_.end()) return;
  // Taken out of pending_ before a callback runs, since the callback may submit again and so
  // change the vector.
  Pending p = std::move(*it);
  pending_.erase(it);
  const bool alive = !p.owner || *p.owner;
  if (kind != "verified") {
    const std::string reason = kind == "unsent" ? text : "the tournament refused the entry: " + text;
    verdict_ = (kind == "unsent" ? "Not sent: " : "Refused: ") + text;
    engine_.trace().event("platform", {{"op", "failure"}, {"reason", reason}});
    if (alive && p.onFailure) p.onFailure(reason);
    return;
  }
  int32_t score = 0;
  int rank = 0, players = 0;
  // The text holds score, rank and players: "1200 3 40" gives rank 3 of 40. The score is read only
  // to get past it; the journal receives the submitted one. Numbers that are missing stay 0.
  std::sscanf(text.c_str(), "%d %d %d", &score, &rank, &players);
  verdict_ = fmt::format("Verified: rank {} of {} in the tournament", rank, players);
  if (std::string err = recordScore(p.score, p.match, p.level, p.tally); !err.empty())
    engine_.log().warning(fmt::format("Score {} was verified but not kept in the journal: {}", p.score, err));
  // recordScore() has just filled in the standing among the journal's own scores; the server's
  // rank replaces it, if the result is still that match's.
  if (lastResult_ && lastResult_->match == p.match.number) lastResult_->standing = {rank, players};
  engine_.trace().event("platform", {{"op", "success"}});
  if (alive && p.onSuccess) p.onSuccess();
}

void Tournament::beginFrame() {
  if (pending_.empty()) return;
  // The small margin lets an answer through when rounding leaves the clock just short of its due
  // time. Submitted at 2.0 with a latency of 0.5, it is due in the first frame at 2.5 or later.
  const double now = engine_.time().realtime() + 1e-9;
  // Answered in submission order; a callback that submits again is answered in a later frame.
  std::vector<Pending> due;
  // All due entries are moved out before the first callback, which could otherwise grow pending_
  // and invalidate the iterator.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) answer(p);
}

void Tournament::answer(Pending& p) {
  // A submission without an owner counts as alive. A removed owner only silences the callbacks;
  // the score is recorded all the same.
  const bool alive = !p.owner || *p.owner;
  std::string reason;
  if (p.mode.answer == SubmitMode::Answer::Fail) {
    // Each submission keeps the mode it was made with. When its match is already recorded, it
    // skips the journal and succeeds, so submitting twice adds no second entry.
    reason = p.mode.reason;
  } else if (recordedMatch_ != p.match.number) {
    // Confirmed only once the entry is committed: a score the game was told is safe is on disk.
    reason = recordScore(p.score, p.match, p.level, p.tally);
    if (!reason.empty())
      engine_.log().warning(fmt::format("Score {} was not confirmed: {}", p.score, reason));
  }
  if (!reason.empty()) {
    engine_.trace().event("platform", {{"op", "failure"}, {"reason", reason}});
    if (alive && p.onFailure) p.onFailure(reason);
    return;
  }
  engine_.trace().event("platform", {{"op", "success"}});
  if (alive && p.onSuccess) p.onSuccess();
}

std::string Tournament::recordScore(int32_t score, const MatchDescription& m, const std::string& level,
                                    const std::vector<TallyLine>& tally) {
  JournalEntry e{m.number, runSeed_, m.seed, level, score, MatchJournal::utcNow()};
  std::string err = journal_.record(e);
  if (std::string notice = journal_.takeNotice(); !notice.empty()) engine_.log().warning(notice);
  if (!err.empty()) return err;
  // Set only after the journal took the entry, so a failed write can be tried again by a later
  // submission or by displayResults().
  recordedMatch_ = m.number;
  lastResult_ = MatchResult{m.number, score, true, {}, journal_.standing(score), level, tally};
  resultShown_ = false;
  return {};
}

void Tournament::displayResults(int32_t score) {
  engine_.trace().event("platform", {{"op", "results"}, {"score", score}});
  MatchResult r{match_.number, score, false, {}, {}, level_, tally_};
  if (recordedMatch_ == match_.number) {
    r.recorded = true;
  } else if (mode_.answer == SubmitMode::Answer::Fail) {
    r.problem = mode_.reason;
  } else if (std::string err = recordScore(score, match_, level_, tally_); !err.empty()) {
    // The full reason goes to the log; the screen has room for a short one.
    engine_.log().warning(fmt::format("Score {} was not recorded: {}", score, err));
    r.problem = "the match journal cannot be written";
  } else {
    r.recorded = true;
  }
  if (r.recorded) r.standing = journal_.standing(score);
  lastResult_ = r;
  // Must follow recordScore(), which resets the flag; otherwise returnToPlatform() would show the
  // same results again.
  resultShown_ = true;
  showScreen(PlatformScreen::Results);
}

void Tournament::returnToPlatform() {
  engine_.trace().event("platform", {{"op", "return"}});
  const bool fresh =
      lastResult_ && lastResult_->recorded && lastResult_->match == match_.number && !resultShown_;
  if (fresh) resultShown_ = true;
  showScreen(fresh ? PlatformScreen::Results : PlatformScreen::Lobby);
}

std::string Tournament::runCommand(const std::vector<std::string>& args) {
  if (args.empty()) return "platform takes match, exit, progression, tutorial or submit";
  const std::string& what = args[0];
  for (PlatformEvent e : {PlatformEvent::MatchBegins, PlatformEvent::PlatformExits,
                          PlatformEvent::ProgressionRoomEntered, PlatformEvent::TutorialEntered}) {
    if (what == platformEventName(e)) return raise(e) ? std::string() : "there is no platform scene router";
  }
  if (what == "submit" && args.size() >= 2) {
    // The words "submit fail offline" become "fail:offline" for the parser. A bare "submit fail"
    // stays "fail", which it refuses.
    std::string text = args[1] == "fail" && args.size() >= 3 ? "fail:" + args[2] : args[1];
    auto m = SubmitMode::parse(text);
    if (!m) return fmt::format("submit: '{}' is not ok, none or fail REASON", text);
    setSubmitMode(*m);
    return {};
  }
  return fmt::format("'{}' is not match, exit, progression, tutorial or submit", what);
}

}  // namespace pd
