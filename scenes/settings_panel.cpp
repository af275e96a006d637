/*
 * Builds the settings panel from kit pieces and hands the working ones to the
 * SettingsPanelController that sits on the same panel. Rows are laid out downwards from the
 * panel's top edge with y as the running offset, so the optional score block only has to move y
 * for the rest to follow. The sliders and the switch call the controller by method name, and the
 * controller keeps pointers to them.
 */
#include "scenes/settings_panel.h"

#include "audio/settings_panel_controller.h"
#include "platform/engine/named_methods.h"
#include "scenes/ui_kit.h"

namespace pegdrop {

using pd::Color;
using pd::Vec2;

namespace {

constexpr Color kOn = Color::hex(0x36d96b);
constexpr Color kOff = Color::hex(0x4a5478);

// y is the label's offset from the panel's top edge; the slider sits 40 units below it.
pd::Slider& slider(pd::GameObject& panel, const char* name, const char* label, float y,
                   SettingsPanelController& c, const char* handler) {
  kit::text(panel, std::string(name) + "Label", label, 26, {0.5f, 1}, {360, 34}, {0, y}, kit::kWhite,
            pd::TextAlign::Left);
  pd::GameObject& o = kit::element(panel, name, {0.5f, 1}, {360, 30}, {0, y - 40});
  auto& s = o.add<pd::Slider>();
  s.bind(c, handler);
  return s;
}

/// One picture of the vibration switch: a pill with its knob on the left (off) or right (on).
pd::Image& switchIcon(pd::GameObject& button, const char* name, bool on) {
  // The knob, 42 wide and 28 off centre, reaches 49 of the pill's half width of 55, which leaves a
  // rim of 6. The word takes the other side.
  pd::Image& pill = kit::image(button, name, on ? kOn : kOff, {0.5f, 0.5f}, {110, 52});
  pill.sprite = pd::Sprite{pd::SpriteShape::Capsule, pd::Finish::Shaded};
  // Pill and knob let touches through to the button they lie on.
  pill.raycastTarget = false;
  pd::Image& knob =
      kit::image(pill.gameObject(), "knob", kit::kWhite, {0.5f, 0.5f}, {42, 42}, {on ? 28.f : -28.f, 0});
  knob.sprite = pd::Sprite{pd::SpriteShape::Circle, pd::Finish::Shaded};
  knob.raycastTarget = false;
  kit::text(pill.gameObject(), "word", on ? "ON" : "OFF", 18, {0.5f, 0.5f}, {50, 30}, {on ? -22.f : 22.f, 0});
  return pill;
}

}  // namespace

SettingsPanelController& buildSettingsPanel(pd::GameObject& parent, bool withScore) {
  // Room at the bottom for the close button that the scene adds.
  pd::GameObject& panel = kit::panel(parent, "settingsPanel", {440, withScore ? 500.f : 420.f}, "Settings");
  kit::modal(panel);
  panel.setActive(false);
  auto& c = panel.add<SettingsPanelController>();

  float y = -96;
  if (withScore) {
    kit::text(panel, "scoreLabel", "Score so far", 22, {0.5f, 1}, {360, 28}, {0, y}, kit::kWhite);
    c.currentScoreUI =
        &kit::text(panel, "currentScoreUI", "0", 40, {0.5f, 1}, {360, 46}, {0, y - 34}, kit::kGold);
    // The rows below move down by 86: the music label goes from -96 to -182.
    y -= 86;
  }
  c.musicSlider =
      &slider(panel, "musicSlider", "♪  Music", y, c, PD_NAME(SettingsPanelController, SetMusicSliderValue));
  c.soundSlider = &slider(panel, "soundSlider", "♫  Sound effects", y - 86, c,
                          PD_NAME(SettingsPanelController, SetSoundSliderValue));

  kit::text(panel, "hapticLabel", "Vibration", 26, {0.5f, 1}, {200, 52}, {-80, y - 190}, kit::kWhite,
            pd::TextAlign::Left);
  pd::GameObject& button = kit::element(panel, "hapticFeedbackButton", {0.5f, 1}, {110, 52}, {120, y - 190});
  auto& hit = button.add<pd::Image>();
  // Fully transparent: this image gives the button an area to hit, while the two icons draw the
  // switch.
  hit.color = Color{0, 0, 0, 0};
  button.add<pd::Button>().bind(c, PD_NAME(SettingsPanelController, ClickOnHapticButton));
  c.hapticFeedbackButton = button.get<pd::Button>();
  // Off first, on second, so index 0 is the off picture and 1 the on picture.
  c.availableHapticToggleIcons = {&switchIcon(button, "hapticOffIcon", false),
                                  &switchIcon(button, "hapticOnIcon", true)};
  return c;
}

}  // namespace pegdrop
