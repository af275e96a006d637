/*
 * Passes the game's calls on to the haptics and tournament services, looked up in the engine on
 * each call. Without the service a call does nothing, except that the random value reads 0 and
 * logs a warning.
 */
#include "core/match_services.h"

#include "core/player_settings.h"
#include "platform/engine/engine.h"
#include "platform/tournament/tournament.h"

namespace pegdrop {

void Pulse(pd::Engine& e, pd::ImpactStrength strength) {
  // Only 1 counts as on; any other value silences the pulse.
  if (PlayerSettings::isHapticFeedbackEnabled != 1) return;
  if (pd::Haptics* h = e.service<pd::Haptics>()) h->impact(strength);
}

float PlatformRandomValue(pd::Engine& e) {
  if (pd::Tournament* t = e.service<pd::Tournament>()) return t->randomValue();
  e.log().warning("No tournament platform: its random value reads 0");
  return 0.f;
}

void ReportMatchLevel(pd::Engine& e, const std::string& level) {
  if (pd::Tournament* t = e.service<pd::Tournament>()) t->setMatchLevel(level);
}

void ReportMatchDeal(pd::Engine& e, std::vector<std::string> boosters) {
  if (pd::Tournament* t = e.service<pd::Tournament>()) t->setMatchDeal(std::move(boosters));
}

void ReportMatchTally(pd::Engine& e, std::vector<std::pair<std::string, std::string>> lines) {
  pd::Tournament* t = e.service<pd::Tournament>();
  if (!t) return;
  std::vector<pd::TallyLine> tally;
  // The list was taken by value, so its strings can be moved out instead of copied.
  for (auto& [label, value] : lines) tally.push_back({std::move(label), std::move(value)});
  t->setMatchTally(std::move(tally));
}

}  // namespace pegdrop
