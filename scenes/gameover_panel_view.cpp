#include "scenes/gameover_panel_view.h"

#include "core/animation_states.h"
#include "match/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/named_methods.h"
#include "results/gameover_panel_controller.h"
#include "scenes/ui_kit.h"

namespace pegdrop {

using pd::Vec2;

namespace {

constexpr Vec2 kCard{500, 650};
constexpr float kRowWidth = 460, kRowHeight = 54;
// Columns of a line, from its left edge: the name, the details between, the score on the right.
// Each text shrinks within its own column, so six-digit scores and two-digit peg counts never
// meet.
constexpr float kRowPad = 16, kScoreLeft = 300;
constexpr pd::Color kDetail = pd::Color::hex(0xaab6e8);
constexpr pd::Color kRowBack = pd::Color::hex(0x1a2450, 0.8f);

// One line of the tally: a name on the left (nameWidth wide), its score on the right; details
// go between.
pd::GameObject& row(pd::GameObject& card, int i, const char* name, float nameWidth, pd::Text*& score) {
  pd::GameObject& r = kit::element(card, "tallyLine" + std::to_string(i), {0.5f, 1}, {kRowWidth, kRowHeight},
                                   {0, -118 - float(i) * (kRowHeight + 10)});
  pd::Image& back = r.add<pd::Image>();
  back.color = kRowBack;
  back.sprite = pd::Sprite{pd::SpriteShape::RoundedRect, pd::Finish::Flat, 0.25f, 0.3f};
  back.raycastTarget = false;
  kit::animator(r);
  pd::Text& label = kit::text(r, "name", name, 26, {0, 0.5f}, {nameWidth, 44}, {kRowPad + nameWidth / 2, 0},
                              kit::kWhite, pd::TextAlign::Left);
  label.shrinkToFit = true;
  label.wrap = false;
  const float scoreWidth = kRowWidth - kRowPad - kScoreLeft;
  score = &kit::text(r, "score", "0", 30, {0, 0.5f}, {scoreWidth, 44}, {kScoreLeft + scoreWidth / 2, 0},
                     kit::kGold, pd::TextAlign::Right);
  score->shrinkToFit = true;
  score->wrap = false;
  return r;
}

// A detail between left and right (from the line's left edge).
pd::Text& detail(pd::GameObject& r, const char* name, float left, float right) {
  pd::Text& t = kit::text(r, name, "", 22, {0, 0.5f}, {right - left, 40}, {(left + right) / 2, 0}, kDetail);
  t.shrinkToFit = true;
  t.wrap = false;
  return t;
}

}  // namespace

pd::GameObject& buildGameoverPanel(pd::GameObject& parent, GameManager& gm) {
  // The whole panel pops in as one: the dimmed backdrop fades while the card grows.
  pd::GameObject& root = kit::filler(parent, "gameoverPanel");
  root.add<pd::Veil>();
  root.add<pd::CanvasGroup>();
  auto& presentation = kit::animator(root);
  auto& tally = root.add<GameoverPanelController>();

  pd::GameObject& card = kit::panel(root, "card", kCard, "Match over");

  pd::GameObject& pegs = row(card, 0, "Pegs", 74, tally.totalPegsScoreUI);
  tally.missionPegsUI = &detail(pegs, "missionPegsUI", 94, 176);
  tally.missionPegsUI->color = pd::Color::hex(0xffa04a);
  tally.totalPegsUI = &detail(pegs, "totalPegsUI", 182, 292);
  pd::GameObject& time = row(card, 1, "Time left", 132, tally.remainingTimeScoreUI);
  tally.remainingTimeUI = &detail(time, "remainingTimeUI", 156, 292);
  pd::GameObject& bonus = row(card, 2, "Bonus", kScoreLeft - kRowPad - 8, tally.bonusScoreUI);
  pd::GameObject& clear =
      row(card, 3, "Mission clear", kScoreLeft - kRowPad - 8, tally.clearAllMissionItemsScoreUI);
  tally.clearAllMissionItemsLabelUI = clear.findChild("name")->get<pd::Text>();
  tally.tallyLines = {&pegs, &time, &bonus, &clear};
  tally.totalPegsScoreUI->gameObject().setName("totalPegsScoreUI");
  tally.remainingTimeScoreUI->gameObject().setName("remainingTimeScoreUI");
  tally.bonusScoreUI->gameObject().setName("bonusScoreUI");
  tally.clearAllMissionItemsScoreUI->gameObject().setName("clearAllMissionItemsScoreUI");

  kit::image(card, "divider", kit::kGold.withAlpha(0.5f), {0.5f, 1}, {kRowWidth, 2}, {0, -378})
      .raycastTarget = false;
  kit::text(card, "finalLabel", "FINAL SCORE", 24, {0.5f, 1}, {kRowWidth, 34}, {0, -408}, kDetail);
  tally.finalScoreUI =
      &kit::text(card, "finalScoreUI", "0", 76, {0.5f, 1}, {kRowWidth, 92}, {0, -470}, kit::kGold);
  tally.finalScoreUI->outlineWidth = 3;
  tally.finalScoreUI->shrinkToFit = true;
  tally.finalScoreUI->wrap = false;
  kit::animator(tally.finalScoreUI->gameObject());

  kit::button(card, "submitButton", "Submit score", gm, PD_NAME(GameManager, ClickOnSubmitButton), {0.5f, 0},
              {300, 70}, {0, 78});
  pd::Image& barBack =
      kit::image(card, "autoSubmitBack", pd::Color::hex(0x1a2450), {0.5f, 0}, {300, 8}, {0, 30});
  barBack.raycastTarget = false;
  pd::Image& bar = kit::image(card, "autoSubmitProgeressUI", kit::kGold, {0.5f, 0}, {300, 8}, {0, 30});
  bar.fillMethod = pd::FillMethod::Horizontal;
  bar.fillAmount = 0;
  bar.raycastTarget = false;
  tally.autoSubmitProgeressUI = &bar;

  // The presentation: each line pops in with its sound, then the final score counts up.
  float at = kFirstTallyLineAt;
  for (size_t i = 0; i < tally.tallyLines.size(); ++i, at += kTallyLineInterval) {
    presentation.addEvent(anim::kPopIn, at, PD_NAME(GameoverPanelController, PresentTallyLine));
    presentation.addEvent(anim::kPopIn, at, PD_NAME(GameoverPanelController, PlayScoreItemPresentSfx));
  }
  presentation.addEvent(anim::kPopIn, at - kTallyLineInterval + kCountUpAfterLastLine,
                        PD_NAME(GameoverPanelController, AnimateFinalScore));

  gm.gameoverPanel = &root;
  return root;
}

}  // namespace pegdrop
