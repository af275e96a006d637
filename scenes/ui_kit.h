#pragma once
// Small builders for the interface of the game's scenes, so that every scene looks alike:
// rounded navy panels with a thin gold border, white bold text with a dark outline.
#include <string>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace pegdrop::kit {

inline constexpr pd::Color kPanel = pd::Color::hex(0x101838, 0.9f);
/// Opaque, for panels over busy screens (a title, buttons) that would show through.
inline constexpr pd::Color kPanelSolid = pd::Color::hex(0x101838);
inline constexpr pd::Color kGold = pd::Color::hex(0xffc94a);
inline constexpr pd::Color kWhite{1, 1, 1, 1};
inline constexpr pd::Color kButton = pd::Color::hex(0x2f6bff);
inline constexpr pd::Color kButtonQuiet = pd::Color::hex(0x2a3560);

/// A screen-space canvas at the root of the scene.
pd::GameObject& canvas(pd::Engine& e, std::string name, int sortOrder = 0);

/// An empty element anchored at a point of its parent (0,0 bottom left .. 1,1 top right),
/// offset by offset canvas units.
pd::GameObject& element(pd::GameObject& parent, std::string name, pd::Vec2 anchor, pd::Vec2 size,
                        pd::Vec2 offset = {});
/// An element that fills its parent.
pd::GameObject& filler(pd::GameObject& parent, std::string name, float margin = 0);

pd::Text& text(pd::GameObject& parent, std::string name, std::string content, float fontSize, pd::Vec2 anchor,
               pd::Vec2 size, pd::Vec2 offset = {}, pd::Color color = kWhite,
               pd::TextAlign align = pd::TextAlign::Center);

pd::Image& image(pd::GameObject& parent, std::string name, pd::Color color, pd::Vec2 anchor, pd::Vec2 size,
                 pd::Vec2 offset = {});

/// An animator on o that plays the game's shared states (anim::sharedStates).
pd::Animator& animator(pd::GameObject& o);

/// A centred panel: rounded background, gold border, an optional title, an animator for
/// anim::kPopIn and anim::kPopOut, and a canvas group. Its content goes under the returned object.
pd::GameObject& panel(pd::GameObject& parent, std::string name, pd::Vec2 size, const std::string& title = {},
                      pd::Vec2 offset = {});

/// Makes a panel modal: while it is shown, a veil dims everything beneath it and takes every
/// touch, and a panel opened over it hides it.
pd::GameObject& modal(pd::GameObject& panel);

/// A dimmed backdrop over the whole screen that catches touches.
pd::GameObject& backdrop(pd::GameObject& parent, std::string name, float alpha = 0.55f);

/// A rounded button with a label, bound to target's named method.
pd::Button& button(pd::GameObject& parent, std::string name, const std::string& label, pd::Component& target,
                   const std::string& method, pd::Vec2 anchor, pd::Vec2 size, pd::Vec2 offset = {},
                   pd::Color color = kButton);

}  // namespace pegdrop::kit
