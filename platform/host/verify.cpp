/*
 * Turns a replay, or a refusal made before one, into a verdict printed as text lines or one JSON
 * object, and into an exit code. verifyVerdict fills one Verdict, lets checkReplay and then
 * checkEntry append their reasons to its why list, and hands it to one of the two printers. An
 * empty why is what counts as success: the wording and the exit code both follow from it, so a new
 * check only has to push a reason.
 */
#include "platform/host/verify.h"

#include <fmt/format.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/host/game_facts.h"
#include "platform/host/recording.h"
#include "platform/tournament/ticket_signing.h"
#include "platform/tournament/tournament.h"

namespace pd {

namespace {

// Two submissions read as "match 0: 1200, match 1: 900". In the mismatch message only the replay's
// side can come out as "none", as checkReplay catches an empty recorded list first.
std::string scores(const std::vector<Submission>& s) {
  std::string out;
  for (const Submission& x : s) out += fmt::format("{}match {}: {}", out.empty() ? "" : ", ", x.match, x.score);
  return out.empty() ? "none" : out;
}

// Pads to 16 digits, so 255 gives 00000000000000ff. As text, a 64-bit value also survives JSON
// readers that hold numbers as doubles.
std::string hex(uint64_t d) { return fmt::format("{:016x}", d); }

// Everything a verdict reports, gathered once for both of its forms.
struct Verdict {
  std::string path;
  std::vector<std::string> why;  // empty: it verifies
  // Stays empty when a recording is refused before its replay without --dev, as checkEntry, which
  // sets the first three, does not run then.
  std::string kind;              // "entry", "practice", "unchecked ticket", "development"
  std::optional<MatchTicket> ticket;
  // Says that the ticket was put to the key, not that it passed.
  bool ticketChecked = false;
  // Borrowed from the replayed engine, which must outlive the verdict; null without a replay or
  // without that service.
  const Tournament* tournament = nullptr;
  std::vector<Submission> reached;
  int64_t frames = 0;
};

// The checks of every recording: finished, unchanged, and its scores and events reached.
void checkReplay(const Engine& e, const RecordingInfo& rec, Verdict& v) {
  // An unfinished recording gets one reason, not two: the match is looked at only when there is a
  // checksum.
  if (!rec.checksum)
    v.why.push_back("the recording was never finished: it has no checksum");
  else if (!rec.checksumMatches)
    v.why.push_back("the recording was changed after it was written: its checksum does not match");
  if (rec.submitted.empty())
    v.why.push_back("the recording holds no submitted score");
  else if (v.reached != rec.submitted)
    v.why.push_back(
        fmt::format("the replay submits {} where the recording holds {}", scores(v.reached), scores(rec.submitted)));
  // A recording without a digest passes here, which suits a development one; checkEntry is what
  // demands it of an entry.
  if (rec.trace && *rec.trace != e.trace().digest()) v.why.push_back("the replay's events differ from the recorded run's");
}

// The checks of an entry: one match, one score, its trace digest, and its ticket.
void checkEntry(const RecordingInfo& rec, const VerifySettings& s, Verdict& v) {
  // Counted in the replay, not read from the recording. Without a tournament service the count is
  // 0 and the entry is refused.
  const size_t matches = v.tournament ? v.tournament->matches().size() : 0;
  if (matches != 1) v.why.push_back(fmt::format("it plays {} matches; an entry is one", matches));
  // Zero scores are left out here because checkReplay has already given that reason.
  if (rec.submitted.size() > 1) v.why.push_back(fmt::format("it holds {} submitted scores; an entry has one", rec.submitted.size()));
  if (!rec.trace) v.why.push_back("it has no digest of its events");
  // Without a ticket the key decides: with one the run is refused, without one it can still verify
  // as practice.
  if (!v.ticket) {
    v.kind = "practice";
    if (s.key) v.why.push_back("it has no ticket: a practice run is never an entry");
    return;
  }
  if (!s.key) {
    v.kind = "unchecked ticket";
    return;
  }
  v.ticketChecked = true;
  v.kind = "entry";
  // The seed is handed over only when exactly one match was played, as otherwise no single seed
  // could be held against the ticket's.
  const std::optional<uint64_t> played =
      matches == 1 ? std::optional(v.tournament->matches()[0].seed) : std::nullopt;
  if (TicketCheck c = checkTicket(*v.ticket, *s.key, s.now, played); !c) v.why.push_back("its ticket does not count: " + c.reason);
}

std::string identityText(const RecordingInfo& rec) {
  return fmt::format("build {}, levels {}, constants {}", rec.floatProfile.value_or("unnamed"),
                     rec.content ? hex(rec.content->levels) : "unnamed",
                     rec.content ? hex(rec.content->constants) : "unnamed");
}

// The closing line reads the last recorded score, so it relies on checkReplay having given a
// reason when there is none.
void printLines(const RecordingInfo& rec, const Verdict& v, bool replayed) {
  if (replayed)
    std::fputs(fmt::format("{}: final score {}\n", v.path,
                           v.reached.empty() ? "none submitted" : std::to_string(v.reached.back().score))
                   .c_str(),
               stdout);
  if (!v.why.empty()) {
    for (const std::string& w : v.why) std::fputs(fmt::format("{}: does not verify: {}\n", v.path, w).c_str(), stdout);
    return;
  }
  // Stays empty for a development recording. The two branches that read the ticket are reached
  // only with kinds that checkEntry sets after finding one.
  std::string as;
  if (v.kind == "entry")
    as = fmt::format(" as an entry (ticket {}, expires {})", v.ticket->nonce, v.ticket->expires);
  else if (v.kind == "unchecked ticket")
    as = fmt::format(" as play; its ticket {} is not checked without the tournament's key (--key)", v.ticket->nonce);
  else if (v.kind == "practice")
    as = " as practice: it has no ticket, so it is no entry";
  std::fputs(fmt::format("{}: verified{}: the recorded score {} is reached ({})\n", v.path, as,
                         rec.submitted.back().score, identityText(rec))
                 .c_str(),
             stdout);
}

void printJson(const RecordingInfo& rec, const Verdict& v) {
  using nlohmann::json;
  const Tournament* t = v.tournament;
  json out;
  out["file"] = v.path;
  // Refused before its replay: what the recording says of itself.
  std::optional<std::string> recordedSeed;
  // There is no break, so the last --seed wins when several are recorded.
  for (const auto& [name, value] : rec.options)
    if (name == "--seed") recordedSeed = value;
  out["seed"] = t ? json(std::to_string(t->runSeed())) : (recordedSeed ? json(*recordedSeed) : json(nullptr));
  // The ticket's seed stands in only when there is no replayed tournament; a tournament that
  // played no match gives null.
  out["matchSeed"] = t && !t->matches().empty() ? json(t->matches()[0].seed)
                                                : (!t && v.ticket ? json(v.ticket->seed) : json(nullptr));
  out["level"] = t && !t->matchLevel().empty() ? json(t->matchLevel()) : json(nullptr);
  out["deal"] = t ? json(t->matchDeal()) : json::array();
  // The reached score goes before the recorded one, so a refused replay reports what it really
  // reached.
  out["score"] = !v.reached.empty() ? json(v.reached.back().score)
                                    : (!rec.submitted.empty() ? json(rec.submitted.back().score) : json(nullptr));
  out["frames"] = v.frames;
  out["build"] = rec.floatProfile ? json(*rec.floatProfile) : json(nullptr);
  out["content"] = rec.content ? json{{"levels", hex(rec.content->levels)}, {"constants", hex(rec.content->constants)}}
                               : json(nullptr);
  if (v.ticket)
    out["ticket"] = {{"seed", v.ticket->seed}, {"nonce", v.ticket->nonce}, {"expires", v.ticket->expires},
                     {"checked", v.ticketChecked}};
  else
    out["ticket"] = nullptr;
  // "entry" needs a ticket that passed its check; practice, development and unchecked tickets that
  // pass give "verified".
  out["verdict"] = v.why.empty() ? (v.kind == "entry" ? "entry" : "verified") : "refused";
  out["kind"] = v.kind;
  std::string reason;
  for (const std::string& w : v.why) reason += (reason.empty() ? "" : "; ") + w;
  out["reason"] = reason;
  std::fputs((out.dump() + "\n").c_str(), stdout);
}

}  // namespace

int verifyVerdict(Engine* replayed, const RecordingInfo& rec, const std::string& path,
                  const VerifySettings& s, const std::string& before) {
  Verdict v;
  v.path = path;
  v.kind = s.dev ? "development" : "";
  if (rec.ticket) {
    MatchTicket t;
    // The ticket is kept only when parseTicket's result tests false; otherwise the recording is
    // judged as one without a ticket.
    if (!parseTicket(*rec.ticket, t)) v.ticket = t;
  }
  if (replayed) {
    v.tournament = replayed->service<Tournament>();
    v.reached = v.tournament ? v.tournament->submissions() : std::vector<Submission>{};
    v.frames = replayed->time().frameCount();
  }
  // A reason from before the replay stands alone and skips the other checks. With a null engine it
  // must not be empty, since an empty why counts as verified.
  if (!before.empty()) {
    v.why.push_back(before);
  } else if (replayed) {
    checkReplay(*replayed, rec, v);
    if (!s.dev) checkEntry(rec, s, v);
  }
  if (s.json)
    printJson(rec, v);
  else
    printLines(rec, v, replayed != nullptr);
  return v.why.empty() ? 0 : 1;
}

}  // namespace pd
