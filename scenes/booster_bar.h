#pragma once
// The booster bar of the game scene: the five button templates with their icons drawn in code,
// the three slots, and what the effects show (the blast's flash, the double-score badge, the
// word of a release).
#include <vector>

#include "core/booster_types.h"
#include "platform/engine/engine.h"

namespace pegdrop {

class BoostersController;
class GameManager;

/// The button template of a booster, named after it ("MultiballBooster").
pd::Template boosterButtonTemplate(BoosterTypes kind);
/// The five templates, by booster number.
std::vector<pd::Template> boosterButtonTemplates();
/// Three slots side by side filling bar (an interface element), with the templates on offer
/// and the word shown on a release.
void buildBoosterBar(pd::GameObject& bar, BoostersController& boosters);
/// The double-score badge on the match score and the blast's flash on the board.
void buildBoosterEffects(pd::Engine& e, BoostersController& boosters, GameManager& gm);

}  // namespace pegdrop
