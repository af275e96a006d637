#pragma once
// Scene names. "Init" and "Menu" are fixed; the rest are configured on the platform's scene router.
namespace pegdrop {

inline constexpr const char* kInitScene = "Init";
inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kGameScene = "Game";

}  // namespace pegdrop
