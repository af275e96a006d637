#pragma once
// Interface widgets: texts, images, sliders and buttons. Each sits on an object under a Canvas
// and fills its object's rectangle (see canvas.h).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/sprite.h"

namespace pd {

class Engine;

/// Anything drawn on a canvas; what the interface raycast hits.
class Graphic : public Component {
 public:
  Color color;
  /// Hit by the interface raycast.
  bool raycastTarget = true;

  void onCreate() override;
  void onDestroy() override;
  /// The colour times the tint of a Button on the same object (pressed, not interactable).
  Color drawColor() const;
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Graphic {
 public:
  /// The shape drawn over the rectangle; none draws a plain rectangle of the colour.
  std::optional<Sprite> sprite;
  /// How much of the image is drawn: Horizontal from the left (right when fillFromEnd),
  /// Vertical from the bottom (top), Radial clockwise from the top (counter-clockwise).
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;  // 0..1; values outside are clamped
  bool fillFromEnd = false;
  /// An outline drawn over the edge in borderColor, borderWidth canvas units wide.
  float borderWidth = 0;
  Color borderColor = Color::hex(0xffc94a);

  /// fillAmount clamped to 0..1.
  float fill() const;
  /// Whether the point uv (0..1 across the rectangle, 0,0 bottom left) is in the drawn part.
  bool filledAt(Vec2 uv) const;
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

/// A text in the DejaVu fonts. Symbols such as ★ ♥ ✕ ⚙ ♪ ⚡ ▶ serve as icons.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  explicit Text(std::string t, float size = 32) : text_(std::move(t)) {
    fontSize = size;
    raycastTarget = false;
  }

  const std::string& text() const { return text_; }
  /// Changes the text; a change is traced as `text` (object, text).
  void setText(std::string t);

  /// Line height in canvas units.
  float fontSize = 32;
  bool bold = true;
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  /// Lines wrap at the rectangle's width.
  bool wrap = true;
  /// Shrinks the size (down to half) until one line fits the width.
  bool shrinkToFit = false;
  /// A dark outline around the letters, in canvas units (0: none).
  float outlineWidth = 2;
  Color outlineColor{0, 0, 0, 0.75f};
  /// A drop shadow offset in canvas units (0,0: none); y down.
  Vec2 shadowOffset{0, 0};
  Color shadowColor{0, 0, 0, 0.5f};

 private:
  std::string text_;
};

/// A named handler: a method registered with Component::method on target.
struct HandlerBinding {
  Ref<Component> target;
  std::string method;
};

/// Marks a panel whose area belongs to the interface: a press on its background is not a press
/// on what lies under it (the board). It changes nothing of the raycast itself.
class PointerShield : public Component {};

/// The mark of a modal panel: while its object is shown, it dims the whole screen under the
/// panel and takes every press there (nothing beneath is hit). Of several panels shown, only the
/// topmost veiled one is drawn: a panel opened from another hides the one below.
class Veil : public Graphic {
 public:
  Veil() { color = Color{0.01f, 0.015f, 0.05f, 0.6f}; }
};

/// The topmost shown veiled object (last in drawing order), or null.
GameObject* topVeiledObject(const Engine& engine);
/// o carries an enabled Veil.
bool veiled(const GameObject& o);

/// A horizontal slider from 0 (left) to 1 (right); pressing moves the handle to the pointer
/// and dragging follows it.
class Slider : public Graphic {
 public:
  Slider() { color = Color::hex(0x2a3560); }

  float value() const { return value_; }
  /// Sets the value (clamped to 0..1); a change calls the value-changed handlers.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  /// The value a pointer at this screen point stands for.
  float valueAt(Vec2 screenPoint) const;

  bool interactable = true;
  Color fillColor = Color::hex(0xffc94a);
  Color handleColor = Color::hex(0xffffff);
  /// Called with the new value after each change.
  std::function<void(float)> onValueChanged;
  /// Also calls target's named method after each change.
  void bind(Component& target, std::string method);
  const std::vector<HandlerBinding>& bindings() const { return bindings_; }
  /// Interactable, active, enabled and no canvas group above forbids it.
  bool isInteractable() const;

 private:
  float value_ = 0;
  std::vector<HandlerBinding> bindings_;
};

/// A button: clicked when a press that began on it is released on it. It is hit through the
/// graphics of its object and of its children; the Image on its object is tinted by its state.
class Button : public Component {
 public:
  bool interactable = true;
  /// The back button of its screen or panel: the back key presses it (see ui_input.h).
  bool back = false;
  Color normalTint{1, 1, 1, 1};
  Color pressedTint{0.82f, 0.82f, 0.82f, 1};
  Color disabledTint{0.55f, 0.55f, 0.6f, 0.6f};

  /// Binds the click to target's named method (see Component::method); the script's
  /// `click HANDLER` finds the button by that name.
  void bind(Component& target, std::string method);
  /// Also calls fn on a click.
  void onClick(std::function<void()> fn) { callbacks_.push_back(std::move(fn)); }
  bool boundTo(std::string_view method) const;
  const std::vector<HandlerBinding>& bindings() const { return bindings_; }

  /// Interactable, active, enabled and no canvas group above forbids it.
  bool isInteractable() const;
  bool pressed() const { return pressed_; }
  /// Runs the bound handlers, as a click does (even when not interactable).
  void click();

  void onCreate() override;
  void onDestroy() override;

 private:
  friend class UiInput;
  std::vector<HandlerBinding> bindings_;
  std::vector<std::function<void()>> callbacks_;
  bool pressed_ = false;
};

}  // namespace pd
