#include "scenes/end_of_match_view.h"

#include "match/game_manager.h"
#include "platform/anim/animator.h"
#include "scenes/ui_kit.h"

namespace pegdrop {

namespace {
constexpr pd::Color kFeverPink = pd::Color::hex(0xff4fa3, 0.92f);
constexpr pd::Color kLoseRed = pd::Color::hex(0xff8a7a);

pd::Text& line(pd::GameObject& parent, const char* name, const char* text, float size, float y,
               pd::Color color = kit::kWhite) {
  pd::Text& t = kit::text(parent, name, text, size, {0.5f, 0.5f}, {400, size * 1.5f}, {0, y}, color);
  t.shrinkToFit = true;
  t.wrap = false;
  return t;
}
}  // namespace

void buildFeverBanner(pd::GameObject& parent, GameManager& gm) {
  // Light enough that the blind shots and the prize baskets stay bright under it.
  gm.blackFader = &kit::backdrop(parent, "blackFader", 0.35f);
  gm.blackFader->get<pd::Image>()->raycastTarget = false;
  kit::animator(*gm.blackFader);

  // High on the board, under the booster bar, so the blind shots fly below it.
  pd::GameObject& fever = kit::element(parent, "extremeFeverPanel", {0.5f, 1}, {500, 112}, {0, -232});
  kit::animator(fever);
  auto& bg = fever.add<pd::Image>();
  bg.color = kFeverPink;
  bg.sprite = pd::Sprite{pd::SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.45f};
  bg.borderWidth = 3;
  bg.borderColor = kit::kGold;
  bg.raycastTarget = false;
  pd::Text& title = line(fever, "title", "★ EXTREME FEVER! ★", 48, 14, kit::kWhite);
  title.outlineWidth = 3;
  line(fever, "subtitle", "Every ball left flies for the prize baskets", 22, -34, pd::Color::hex(0xfff1a8));
  gm.extremeFeverPanel = &fever;
}

void buildOutroPanels(pd::GameObject& parent, GameManager& gm) {
  // Between the top message line (the time-up's) and the extra ball's line, so the messages
  // still up when the match ends keep their time beside the outro.
  constexpr pd::Vec2 kOutro{440, 226}, kOutroAt{0, 7};
  pd::GameObject& win = kit::panel(parent, "winOutroPanel", kOutro, {}, kOutroAt);
  line(win, "stars", "★  ★  ★", 44, 70, kit::kGold);
  line(win, "title", "Mission cleared!", 46, 8, kit::kGold).outlineWidth = 3;
  line(win, "line", "Every orange peg is down.", 26, -60);
  gm.winOutroPanel = &win;

  pd::GameObject& lose = kit::panel(parent, "loseOutroPanel", kOutro, {}, kOutroAt);
  pd::Text& title = line(lose, "loseOutroPanelTitleUI", "So close!", 46, 50, kLoseRed);
  title.outlineWidth = 3;
  gm.loseOutroPanelTitleUI = &title;
  gm.loseOutroPanelDescriptionUI = &line(lose, "loseOutroPanelDescriptionUI", "", 28, -30);
  gm.loseOutroPanel = &lose;
}

}  // namespace pegdrop
