// "Menu": the title, the play, settings, help and community buttons, their panels, and the
// loading indicator shown while the platform starts.
#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "audio/audio_setup.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/named_methods.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/grouped_number.h"
#include "scenes/board_colors.h"
#include "scenes/help_panel.h"
#include "scenes/scene_builders.h"
#include "scenes/settings_panel.h"
#include "scenes/ui_kit.h"
#include "ui/loading_dots_controller.h"
#include "ui/menu_controller.h"

namespace pegdrop {

namespace {

// The menu's pegs drift slowly about their places and their glows breathe, each on its own beat,
// in real time: the menu is alive but never busy. Looks only, nothing for the trace.
class DriftingPegs : public pd::Component {
 public:
  // The list does not own these objects. home is the centre that the peg sways around, alpha the
  // brightest its glow gets, and phase shifts its waves so that the pegs don't move in step.
  struct Peg {
    pd::GameObject* peg;
    pd::SpriteRenderer* glow;
    pd::Vec2 home;
    float alpha, phase;
  };
  std::vector<Peg> pegs;

  // Positions are worked out afresh from the clock and home, not added to the last ones, so an
  // uneven frame rate can't make a peg wander off.
  void update() override {
    const float t = float(engine().time().realtime());
    for (const Peg& p : pegs) {
      const float a = t * 0.35f + p.phase;
      // At most 0.12 units sideways and 0.09 up or down. The vertical wave runs 1.3 times as fast
      // as the horizontal one, so the path is a wandering loop and not a plain ellipse.
      p.peg->setLocalPosition(p.home + pd::Vec2{0.12f * std::sin(a), 0.09f * std::sin(a * 1.3f + 1.f)});
      // The factor runs from 0.65 - 0.35 = 0.3 up to 1, so an alpha of 0.35 breathes between 0.105
      // and 0.35, about once in 7 seconds (2π / 0.9).
      p.glow->color.a = p.alpha * (0.65f + 0.35f * std::sin(t * 0.9f + p.phase * 2.f));
    }
  }
};

// A few pegs around the title (clear of its words), so the menu already looks like the game.
void decorate(pd::Engine& e) {
  struct Deco {
    float x, y, r;
    PegTypes kind;
  };
  using enum PegTypes;
  const Deco pegs[] = {{-2.3f, 3.1f, 0.14f, Normal},       {-1.2f, 3.3f, 0.12f, Orange},
                       {1.5f, 2.9f, 0.13f, Normal},        {2.2f, 1.3f, 0.12f, BonusBooster},
                       {-2.3f, -2.2f, 0.13f, Special},     {-1.0f, -3.0f, 0.12f, Normal},
                       {0.8f, -2.6f, 0.14f, Orange},       {2.0f, -3.4f, 0.12f, Normal},
                       {1.1f, -3.9f, 0.12f, BonusBooster}, {-1.9f, -3.9f, 0.12f, Orange}};
  pd::GameObject& root = e.create("Decoration");
  auto& drift = root.add<DriftingPegs>();
  for (const Deco& d : pegs) {
    const pd::Color color = board_colors::ofPeg(d.kind).normal;
    pd::GameObject& p = root.createChild("peg");
    p.setLocalPosition({d.x, d.y});
    // A child of the peg, so it moves along with it. It is 5 r across against the disc's 2 r: 0.7
    // to 0.28 for r = 0.14.
    auto& glow = p.createChild("glow").add<pd::SpriteRenderer>(
        pd::Sprite{pd::SpriteShape::Glow}, pd::Vec2{d.r * 5, d.r * 5}, color.withAlpha(0.35f));
    glow.blend = pd::BlendMode::Add;
    // The phase comes from the place, so it needs no random numbers and is the same on each run:
    // (-2.3, 3.1) gives -0.81 and (-1.2, 3.3) gives 1.26.
    drift.pegs.push_back({&p, &glow, {d.x, d.y}, 0.35f, d.x * 1.7f + d.y});
    p.add<pd::SpriteRenderer>(pd::Sprite{pd::SpriteShape::Circle, pd::Finish::Shaded},
                              pd::Vec2{d.r * 2, d.r * 2}, color);
  }
}

}  // namespace

void buildMenuScene(pd::Engine& e) {
  e.create("Main Camera").add<pd::Camera>();
  AddSfxPlayer(e.create("SfxPlayer"));
  decorate(e);

  pd::GameObject& ui = kit::canvas(e, "MenuCanvas");
  kit::text(ui, "title", "pegdrop", 86, {0.5f, 0.74f}, {500, 110}, {}, kit::kGold);
  kit::text(ui, "subtitle", "Clear the orange pegs before the clock runs out", 22, {0.5f, 0.67f}, {460, 60});
  if (auto* platform = e.service<pd::Tournament>())
    if (auto best = platform->journal().best(); best && *best > 0)
      kit::text(ui, "bestScore", "Your best: " + pd::groupedNumber(*best), 26, {0.5f, 0.615f}, {400, 34}, {},
                kit::kGold)
          .shrinkToFit = true;

  // Made before the buttons because they bind to it by method name. Its pointers to the groups and
  // panels are filled in at the end, once those exist.
  auto& menu = e.create("MenuController").add<MenuController>();

  pd::GameObject& group = kit::element(ui, "menuButtonsGroup", {0.5f, 0.4f}, {360, 340});
  group.add<pd::CanvasGroup>();
  kit::animator(group);
  pd::Button& play = kit::button(group, "playButton", "▶  Play", menu,
                                 PD_NAME(MenuController, ClickOnPlayButton), {0.5f, 1}, {300, 96}, {0, -48});
  // The lookup relies on kit::button naming its text child "label". Measured from their centres,
  // 160 wide at -72 and 136 wide at 82 leave 6 units between the two buttons.
  for (pd::Button* b :
       {&kit::button(group, "settingsButton", "⚙ Settings", menu,
                     PD_NAME(MenuController, DisplaySettingsPanel), {0.5f, 0.5f}, {160, 64}, {-72, 10},
                     kit::kButtonQuiet),
        &kit::button(group, "helpButton", "? Help", menu, PD_NAME(MenuController, DisplayHelpPanel),
                     {0.5f, 0.5f}, {136, 64}, {82, 10}, kit::kButtonQuiet)})
    if (pd::GameObject* label = b->gameObject().findChild("label")) {
      // One line that shrinks instead of breaking: at a height of 64 the label asks for a font of
      // 28.8 and has 148 units of width for Settings, 124 for Help.
      label->get<pd::Text>()->wrap = false;
      label->get<pd::Text>()->shrinkToFit = true;
    }
  kit::button(group, "communityButton", "♥ Community", menu, PD_NAME(MenuController, ClickOnCommunityButton),
              {0.5f, 0}, {300, 64}, {0, 84}, pd::Color::hex(0x2f9e62));

  pd::Text& linkFailed = kit::text(group, "linkFailedUI", "The link could not be opened", 20, {0.5f, 0},
                                   {340, 30}, {0, 30}, pd::Color::hex(0xff8a7a));
  // Hidden by its alpha alone; the object itself stays active.
  linkFailed.color.a = 0;
  menu.linkFailedUI = &linkFailed;

  // A sibling of the button group, not a child, so that hiding one leaves the other alone. With
  // the empty title kit::panel adds no title text.
  pd::GameObject& loading = kit::panel(ui, "loadingGroup", {320, 140}, {}, {0, -40});
  kit::text(loading, "label", "Loading…", 36, {0.5f, 0.62f}, {280, 60}, {}, kit::kGold);
  auto& dots = loading.add<LoadingDotsController>();
  for (int i = 0; i < 3; ++i) {
    // i = 0, 1, 2 gives dot1 to dot3 at x = -36, 0, 36, listed from left to right with an animator
    // each.
    pd::Image& dot = kit::image(loading, fmt::format("dot{}", i + 1), kit::kWhite, {0.5f, 0.3f}, {18, 18},
                                {float(i - 1) * 36.f, 0});
    dot.sprite = pd::Sprite{pd::SpriteShape::Circle, pd::Finish::Shaded};
    dots.dots.push_back(&kit::animator(dot.gameObject()));
  }

  // The panels float over the buttons.
  pd::GameObject& panels = kit::canvas(e, "MenuPanelsCanvas", 10);
  // false leaves out the score lines, which belong to a match. The panel comes back inactive.
  pd::GameObject& settings = buildSettingsPanel(panels, false).gameObject();
  // Below the title, which stays in sight under the veil.
  settings.setLocalPosition({0, -70});
  // Bound to the menu's controller, not to the one that sits on the settings panel. It takes the
  // room that buildSettingsPanel leaves at the bottom.
  kit::button(settings, "closeButton", "Close", menu, PD_NAME(MenuController, CloseSettingsPanel), {0.5f, 0},
              {200, 64}, {0, 56}, kit::kButtonQuiet)
      .back = true;

  menu.menuButtonsGroup = &group;
  menu.playButton = &play.gameObject();
  menu.loadingGroup = &loading;
  menu.settingsPanel = &settings;
  menu.helpPanel = &buildHelpPanel(panels, &menu, PD_NAME(MenuController, CloseHelpPanel));
}

}  // namespace pegdrop
