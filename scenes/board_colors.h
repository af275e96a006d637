#pragma once
// The board's colours: the one table of them. The board draws its pieces with them; the menu's
// decorations, the help's drawings and the booster bar take them from here to look like it.
#include "core/peg_types.h"
#include "platform/engine/math.h"

namespace pegdrop::board_colors {

struct PegColors {
  pd::Color normal, lit;  // before and after a ball touches it
};

constexpr PegColors ofPeg(PegTypes kind) {
  using pd::Color;
  switch (kind) {
    case PegTypes::Normal:
      return {Color::hex(0x3d8bff), Color::hex(0xb9dcff)};
    case PegTypes::Orange:
      return {Color::hex(0xff8a1f), Color::hex(0xffd27a)};
    case PegTypes::BonusBooster:
      return {Color::hex(0x36d96b), Color::hex(0xa8ffc4)};
    case PegTypes::Special:
      return {Color::hex(0xb45cff), Color::hex(0xe3c2ff)};
    case PegTypes::SolidWood:
      return {Color::hex(0x8b5a2b), Color::hex(0xc08a55)};
    case PegTypes::SolidIron:
      return {Color::hex(0x9aa3ad), Color::hex(0xffffff)};
  }
  return {};
}

/// A bumper's ring and glow.
inline constexpr pd::Color kBumper = pd::Color::hex(0xff4fa3);
/// The catch basket's rims and the burst of a catch.
inline constexpr pd::Color kBasket = pd::Color::hex(0x20c9b4);

}  // namespace pegdrop::board_colors
