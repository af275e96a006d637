/*
 * Assembles interface objects out of the engine's components. Text, images, panels and buttons go
 * through element, which creates the child, anchors it and then offsets it, and they add their
 * looks on top; panel and button in turn use text for their captions. The returned references let
 * a scene adjust what it got or hang more content under it.
 */
#include "scenes/ui_kit.h"

#include "core/animation_states.h"
#include "platform/anim/animator.h"

namespace pegdrop::kit {

using pd::Vec2;

// Canvases are stacked by sortOrder: the menu gives its panels 10 so that they lie over the
// buttons at 0.
pd::GameObject& canvas(pd::Engine& e, std::string name, int sortOrder) {
  pd::GameObject& o = e.create(std::move(name));
  o.add<pd::Canvas>().sortOrder = sortOrder;
  return o;
}

pd::GameObject& element(pd::GameObject& parent, std::string name, Vec2 anchor, Vec2 size, Vec2 offset) {
  pd::GameObject& o = parent.createChild(std::move(name));
  // The anchor is a fraction of the parent: {0.5, 1} is the middle of its top edge, from where a
  // negative y offset goes down.
  o.add<pd::RectTransform>().anchorAt(anchor, size);
  o.setLocalPosition(offset);
  return o;
}

pd::GameObject& filler(pd::GameObject& parent, std::string name, float margin) {
  pd::GameObject& o = parent.createChild(std::move(name));
  o.add<pd::RectTransform>().stretch(margin);
  return o;
}

pd::Text& text(pd::GameObject& parent, std::string name, std::string content, float fontSize, Vec2 anchor,
               Vec2 size, Vec2 offset, pd::Color color, pd::TextAlign align) {
  pd::GameObject& o = element(parent, std::move(name), anchor, size, offset);
  auto& t = o.add<pd::Text>(std::move(content), fontSize);
  t.color = color;
  t.align = align;
  return t;
}

pd::Image& image(pd::GameObject& parent, std::string name, pd::Color color, Vec2 anchor, Vec2 size,
                 Vec2 offset) {
  pd::GameObject& o = element(parent, std::move(name), anchor, size, offset);
  auto& img = o.add<pd::Image>();
  img.color = color;
  return img;
}

pd::Animator& animator(pd::GameObject& o) {
  auto& a = o.add<pd::Animator>();
  a.useStates(anim::sharedStates());
  return a;
}

pd::GameObject& panel(pd::GameObject& parent, std::string name, Vec2 size, const std::string& title,
                      Vec2 offset) {
  pd::GameObject& o = element(parent, std::move(name), {0.5f, 0.5f}, size, offset);
  auto& bg = o.add<pd::Image>();
  bg.color = kPanel;
  bg.sprite = pd::Sprite{pd::SpriteShape::RoundedRect, pd::Finish::Flat, 0.25f, 0.12f};
  bg.borderWidth = 2;
  bg.borderColor = kGold;
  o.add<pd::CanvasGroup>();
  o.add<pd::PointerShield>();
  animator(o);
  // Leaves 20 units free on each side and hangs from the top edge. An empty title creates no child
  // at all.
  if (!title.empty()) text(o, "title", title, 34, {0.5f, 1}, {size.x - 40, 56}, {0, -40}, kGold);
  return o;
}

// Replaces the translucent fill that panel() sets, so it has to run after it.
pd::GameObject& modal(pd::GameObject& panel) {
  panel.add<pd::Veil>();
  // Solid: score pop-ups and sparks under it would show through.
  if (auto* bg = panel.get<pd::Image>()) bg->color = kPanelSolid;
  return panel;
}

pd::GameObject& backdrop(pd::GameObject& parent, std::string name, float alpha) {
  pd::GameObject& o = filler(parent, std::move(name));
  o.add<pd::Image>().color = pd::Color{0.02f, 0.03f, 0.1f, alpha};
  return o;
}

pd::Button& button(pd::GameObject& parent, std::string name, const std::string& label, pd::Component& target,
                   const std::string& method, Vec2 anchor, Vec2 size, Vec2 offset, pd::Color color) {
  pd::GameObject& o = element(parent, std::move(name), anchor, size, offset);
  auto& bg = o.add<pd::Image>();
  bg.color = color;
  bg.sprite = pd::Sprite{pd::SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.45f};
  auto& b = o.add<pd::Button>();
  b.bind(target, method);
  // The font follows the height: 96 gives 43.2 and 64 gives 28.8. Without a label there is no
  // "label" child, so code that looks it up has to check for null.
  if (!label.empty()) text(o, "label", label, size.y * 0.45f, {0.5f, 0.5f}, size - Vec2{12, 4});
  return b;
}

}  // namespace pegdrop::kit
