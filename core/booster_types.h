#pragma once
// The kinds of booster dealt to a match.
namespace pegdrop {

enum class BoosterTypes { Multiball = 0, BiggerBucket = 1, Blast = 2, Score2X = 3, ExtraTime = 4 };

}  // namespace pegdrop
