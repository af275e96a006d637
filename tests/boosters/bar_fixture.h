#pragma once
// A match board with the booster bar as the game scene builds it, the cannon, the basket, the
// eight feedback items and a level root for pegs. Play opens with the first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boosters/booster_button_controller.h"
#include "boosters/boosters_controller.h"
#include "common/board.h"
#include "physics/peg_controller.h"
#include "scenes/board_pieces.h"
#include "scenes/booster_bar.h"
#include "scenes/ui_kit.h"

namespace pdtest {

struct BarBoard {
  Board b;
  pegdrop::BoostersController* bar = nullptr;
  pegdrop::CannonController* cannon = nullptr;
  pd::GameObject* level = nullptr;

  explicit BarBoard(uint64_t seed = 7) : b(seed) {
    b.particles->availableParticles = pegdrop::particleTemplates();
    b.particles->scoreGfx = pegdrop::scoreGfxTemplate();
    cannon = pegdrop::buildCannon(b.e).get<pegdrop::CannonController>();
    pegdrop::buildMainBasket(b.e);
    pd::GameObject& ui = pegdrop::kit::canvas(b.e, "ui");
    for (int i = 0; i < 8; ++i) {
      pd::GameObject& item = ui.createChild("availableFeedbacks[" + std::to_string(i) + "]");
      pegdrop::kit::animator(item);
      item.setActive(false);
      b.gm->feedback->availableFeedbacks.push_back(&item);
    }
    b.gm->scoreUI = &pegdrop::kit::text(ui, "scoreUI", "0", 36, {1, 1}, {180, 46});
    bar = &b.e.create("BoostersController").add<pegdrop::BoostersController>();
    pegdrop::buildBoosterBar(pegdrop::kit::element(ui, "boosterBar", {1, 1}, {170, 52}, {-95, -130}), *bar);
    pegdrop::buildBoosterEffects(b.e, *bar, *b.gm);
    level = &b.e.create("Level");
  }
  ~BarBoard() { pegdrop::BoostersController::isBoosterSystemEnabled = true; }

  pegdrop::BoosterButtonController& button(int slot) { return *bar->ButtonAt(slot); }
  /// The names of the dealt buttons, in slot order.
  std::vector<std::string> deal() const {
    std::vector<std::string> names;
    for (pd::GameObject* o : bar->consumableBoosters) names.push_back(o->name());
    return names;
  }
  /// A still ball in play at p, as the cannon counts it and as its last shot.
  pd::GameObject& ballAt(pd::Vec2 p) {
    pd::GameObject& o = b.e.create("Ball");
    o.setTag("Ball");
    o.setPosition(p);
    cannon->UpdateBallsInScene(1);
    cannon->currentBall = &o;
    return o;
  }
  pegdrop::PegController& peg(pegdrop::PegTypes kind, pd::Vec2 at) {
    pegdrop::addPeg(*level, {at.x, at.y, kind});
    return *level->children().back()->get<pegdrop::PegController>();
  }
  bool feedbackShown(int item) const { return b.gm->feedback->availableFeedbacks[item]->activeSelf(); }
  int logged(const std::string& line) const { return b.e.log().count(line); }
};

struct BarFixture : ::testing::Test, BarBoard {};

}  // namespace pdtest
