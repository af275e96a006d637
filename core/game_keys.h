#pragma once
// The keys of the game, in one place: those a player presses (with touches and the mouse, all
// of a person's input, and all a verified recording may hold), and the development keys that
// only work inside the editor. Names are the window's ("Left", "Space", "Escape").
#include <array>
#include <string_view>

namespace pegdrop {

inline constexpr std::array<std::string_view, 6> kPlayerKeys{"Left", "Right", "Up", "Down", "Space", "Escape"};

/// Left and Right turn the cannon a fine step (held, they repeat); Space fires. Escape closes the
/// open panel or goes back: the interface answers it for every screen (pd::kBackKey).
inline constexpr std::string_view kTurnLeftKey = kPlayerKeys[0], kTurnRightKey = kPlayerKeys[1],
                                  kFireKey = kPlayerKeys[4], kBackKey = kPlayerKeys[5];

}  // namespace pegdrop
