#include "platform/tournament/screens.h"

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/tournament/tournament.h"

namespace pd {

namespace {

constexpr int kRecentShown = 5;
constexpr int kStandingsShown = 10;

std::string journalProblem(const MatchJournal& j) {
  if (j.writable()) return {};
  return j.isOpen() ? "Scores are not being kept: the journal is read-only"
                    : "Scores are not being kept: the journal cannot be opened";
}

}  // namespace

Tournament* PlatformPanel::tournament() const {
  return engine().service<Tournament>();
}

void PlatformPanel::onCreate() {
  if (Tournament* t = tournament()) fill(*t);
}

bool PlatformPanel::press(const std::string& label) {
  for (const Button& b : buttons)
    if (b.label == label) return call(b.handler);
  return false;
}

void PlatformLobby::fill(Tournament& t) {
  title = "Tournament";
  lines.push_back(fmt::format("Next match: {}", t.currentMatch().number + 1));
  lines.push_back(fmt::format("Seed: {}", t.nextMatchSeed()));
  auto best = t.journal().best();
  lines.push_back(best ? fmt::format("Your best: {}", *best) : std::string("Your best: no score yet"));
  std::string recent;
  for (const JournalEntry& e : t.journal().recent(kRecentShown))
    recent += (recent.empty() ? "" : ", ") + std::to_string(e.score);
  if (!recent.empty()) lines.push_back("Recent: " + recent);
  if (std::string p = journalProblem(t.journal()); !p.empty()) lines.push_back(p);
  buttons = {{"Play match", "ClickOnPlayMatch"},
             {"Progression room", "ClickOnProgressionRoom"},
             {"Leave", "ClickOnLeave"}};
  method("ClickOnPlayMatch", [this] {
    if (auto* tt = tournament()) tt->beginMatch();
  });
  method("ClickOnProgressionRoom", [this] {
    if (auto* tt = tournament()) tt->raise(PlatformEvent::ProgressionRoomEntered);
  });
  method("ClickOnLeave", [this] {
    if (auto* tt = tournament()) tt->raise(PlatformEvent::PlatformExits);
  });
}

void PlatformResults::fill(Tournament& t) {
  title = "Match results";
  if (const auto& r = t.lastResult()) {
    lines.push_back(fmt::format("Score: {}", r->score));
    if (r->recorded)
      lines.push_back(fmt::format("Rank {} of {}", r->standing.rank, r->standing.of));
    else
      lines.push_back(fmt::format("Not recorded: {}", r->problem));
  } else {
    lines.push_back("No match played yet");
  }
  buttons = {{"Continue", "ClickOnContinue"}};
  method("ClickOnContinue", [this] {
    if (auto* tt = tournament()) tt->showLobby();
  });
}

void PlatformProgressionRoom::fill(Tournament& t) {
  title = "Progression room";
  int64_t n = t.journal().count();
  lines.push_back(n < 0 ? std::string("No standings: the journal cannot be read")
                        : fmt::format("Matches played: {}", n));
  for (const JournalEntry& e : t.journal().recent(kStandingsShown))
    lines.push_back(fmt::format("Match {}: {}", e.match, e.score));
  buttons = {{"Back", "ClickOnBack"}};
  method("ClickOnBack", [this] {
    if (auto* tt = tournament()) tt->showLobby();
  });
}

void registerPlatformScreens(Engine& engine) {
  engine.registerScene(Tournament::kScene, [](Engine& e) {
    auto* t = e.service<Tournament>();
    if (t && t->screen() == PlatformScreen::Results)
      e.create("PlatformResults").add<PlatformResults>();
    else
      e.create("PlatformLobby").add<PlatformLobby>();
  });
  engine.registerScene(Tournament::kProgressionRoomScene,
                       [](Engine& e) { e.create("PlatformProgressionRoom").add<PlatformProgressionRoom>(); });
}

}  // namespace pd
