#pragma once
// The keys of the game, in one place: those a player presses (with touches and the mouse, all
// of a person's input, and all a verified recording may hold), and the development keys that
// only work inside the editor. Names are the window's ("Left", "Space", "Escape").
#include <array>
#include <string_view>

namespace pegdrop {

inline constexpr std::array<std::string_view, 6> kPlayerKeys{"Left", "Right", "Up", "Down", "Space", "Escape"};

}  // namespace pegdrop
