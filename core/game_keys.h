#pragma once
// The keys a player presses, in one place: with touches and the mouse, all of a person's input.
// The window passes on no other key outside the editor, and a verified recording holds no other
// (the development keys work only inside the editor). Names are the window's ("Left", "Space").
#include <array>
#include <string_view>

namespace pegdrop {

inline constexpr std::array<std::string_view, 6> kPlayerKeys{"Left", "Right", "Up", "Down", "Space", "Escape"};

/// Left and Right turn the cannon a fine step (held, they repeat); Space fires. Escape closes the
/// open panel or goes back: the interface answers it for every screen (pd::kBackKey).
inline constexpr std::string_view kTurnLeftKey = kPlayerKeys[0], kTurnRightKey = kPlayerKeys[1],
                                  kFireKey = kPlayerKeys[4], kBackKey = kPlayerKeys[5];

}  // namespace pegdrop
