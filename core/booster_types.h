/*
 * Numbers the boosters and gives each a fixed text name.
 */
#pragma once
// The kinds of booster dealt to a match.
namespace pegdrop {

enum class BoosterTypes { Multiball = 0, BiggerBucket = 1, Blast = 2, Score2X = 3, ExtraTime = 4 };

constexpr const char* BoosterName(BoosterTypes t) {
  switch (t) {
    case BoosterTypes::Multiball:
      return "Multiball";
    case BoosterTypes::BiggerBucket:
      return "BiggerBucket";
    case BoosterTypes::Blast:
      return "Blast";
    case BoosterTypes::Score2X:
      return "Score2X";
    case BoosterTypes::ExtraTime:
      return "ExtraTime";
  }
  // Reached only when a number that matches no enumerator, such as 5, is cast to the type.
  return "?";
}

}  // namespace pegdrop
