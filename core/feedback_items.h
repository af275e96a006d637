#pragma once
// The numbers of the eight fixed messages of the match screen (Match::DisplayFeedback). The
// scene supplies one object per number, in this order.
namespace pegdrop::feedback {

inline constexpr int kLowTime = 0;  // the clock falls below 10 s
inline constexpr int kExtraTime = 1;
inline constexpr int kDoubleScore = 2;
inline constexpr int kGreatShot = 3;  // shown by no event
inline constexpr int kMultiball = 4;
inline constexpr int kBiggerBasket = 5;
inline constexpr int kTimeUp = 6;
inline constexpr int kExtraBall = 7;  // a basket catch or ten pegs in one shot
inline constexpr int kCount = 8;

}  // namespace pegdrop::feedback
