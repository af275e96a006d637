#pragma once
// The tags of the game's objects: the one table of them. Objects are tagged and looked up by
// these names only.
namespace pegdrop::tags {

inline constexpr const char* kBall = "Ball";
inline constexpr const char* kPeg = "Peg";
inline constexpr const char* kBouncer = "Bouncer";
inline constexpr const char* kGround = "Ground";
/// The moving basket's catch zone.
inline constexpr const char* kBasket = "Basket";
/// A bottom prize basket of the fever finish.
inline constexpr const char* kFinalPrizeBasket = "FinalPrizeBasket";
/// A level root left in the scene; hidden when the match lays out its own.
inline constexpr const char* kGameLevel = "GameLevel";
/// The boot scene's persistent music object; its absence sends a run through "Init".
inline constexpr const char* kMusicPlayer = "MusicPlayer";

}  // namespace pegdrop::tags
