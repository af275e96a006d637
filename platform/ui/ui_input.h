#pragma once
// Presses, drags and releases of the primary pointer (touch 0, else the mouse) delivered to
// buttons and sliders at the start of each frame. It only reads the input; the game sees
// every touch as well.
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/engine/system.h"

namespace pd {

class Button;
class Slider;
class Component;

/// The key that presses the back button of the screen: the open panel's (its close or cancel
/// button), else the screen's own (the match's quit, the lobby's leave).
inline constexpr const char* kBackKey = "Escape";

class UiInput : public System {
 public:
  explicit UiInput(Engine& e);
  void beginFrame() override;

 private:
  void press(Vec2 p);
  void drag(Vec2 p);
  void release(Vec2 p, bool canceled);
  void pressBack();
  Engine& engine_;
  Ref<Component> pressed_;  // the Button or Slider the press began on
  bool pressing_ = false;
};

/// The Button or Slider that a press on o goes to: the first one from o upwards, or null.
Component* selectableFor(GameObject& o);

}  // namespace pd
