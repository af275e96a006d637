#pragma once
// Every key of the preferences store the game uses; the store keeps them across runs.
namespace pegdrop::prefkeys {

/// Integer 1 once the first-run values below have been written.
inline constexpr const char* kInited = "Inited";
/// Float 0..1, first run 1.
inline constexpr const char* kSoundVolume = "SoundVolume";
/// Float 0..1, first run 0.35.
inline constexpr const char* kMusicVolume = "MusicVolume";
/// Integer 0 or 1, first run 1.
inline constexpr const char* kHapticEnabled = "IsHapticEnabled";

}  // namespace pegdrop::prefkeys
