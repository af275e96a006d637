// "Menu": the title, the play button and the loading indicator shown while the platform starts.
#include "audio/audio_setup.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "scenes/scene_builders.h"
#include "scenes/ui_kit.h"
#include "ui/menu_controller.h"

namespace pegdrop {

namespace {

// A few pegs drifting behind the title, so the menu already looks like the game.
void decorate(pd::Engine& e) {
  struct Deco {
    float x, y, r;
    unsigned rgb;
  };
  const Deco pegs[] = {{-2.0f, 2.6f, 0.14f, 0x3d8bff},  {-1.2f, 3.3f, 0.12f, 0xff8a1f},
                       {1.5f, 2.9f, 0.13f, 0x3d8bff},   {2.1f, 1.9f, 0.12f, 0x36d96b},
                       {-2.3f, -2.2f, 0.13f, 0xb45cff}, {-1.0f, -3.0f, 0.12f, 0x3d8bff},
                       {0.8f, -2.6f, 0.14f, 0xff8a1f},  {2.0f, -3.4f, 0.12f, 0x3d8bff},
                       {1.1f, -3.9f, 0.12f, 0x36d96b},  {-1.9f, -3.9f, 0.12f, 0xff8a1f}};
  pd::GameObject& root = e.create("Decoration");
  for (const Deco& d : pegs) {
    pd::GameObject& p = root.createChild("peg");
    p.setLocalPosition({d.x, d.y});
    auto& glow = p.createChild("glow").add<pd::SpriteRenderer>(
        pd::Sprite{pd::SpriteShape::Glow}, pd::Vec2{d.r * 5, d.r * 5}, pd::Color::hex(d.rgb, 0.35f));
    glow.blend = pd::BlendMode::Add;
    p.add<pd::SpriteRenderer>(pd::Sprite{pd::SpriteShape::Circle, pd::Finish::Shaded},
                              pd::Vec2{d.r * 2, d.r * 2}, pd::Color::hex(d.rgb));
  }
}

}  // namespace

void buildMenuScene(pd::Engine& e) {
  e.create("Main Camera").add<pd::Camera>();
  AddSfxPlayer(e.create("SfxPlayer"));
  decorate(e);

  pd::GameObject& ui = kit::canvas(e, "MenuCanvas");
  kit::text(ui, "title", "pegdrop", 86, {0.5f, 0.72f}, {500, 110}, {}, kit::kGold);
  kit::text(ui, "subtitle", "Clear the orange pegs before the clock runs out", 22, {0.5f, 0.65f}, {460, 60});

  auto& menu = e.create("MenuController").add<MenuController>();

  pd::GameObject& group = kit::element(ui, "menuButtonsGroup", {0.5f, 0.4f}, {360, 220});
  group.add<pd::CanvasGroup>();
  group.add<pd::Animator>();
  pd::Button& play =
      kit::button(group, "playButton", "▶  Play", menu, "ClickOnPlayButton", {0.5f, 0.6f}, {300, 96});

  pd::GameObject& loading = kit::panel(ui, "loadingGroup", {320, 120}, {}, {0, -40});
  kit::text(loading, "label", "Loading…", 36, {0.5f, 0.5f}, {280, 60}, {}, kit::kGold);

  menu.menuButtonsGroup = &group;
  menu.playButton = &play.gameObject();
  menu.loadingGroup = &loading;
}

}  // namespace pegdrop
