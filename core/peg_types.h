#pragma once
// The kinds of peg. The first four score on their first hit; the solid kinds only sound.
#include <optional>
#include <string_view>

namespace pegdrop {

enum class PegTypes { Normal = 0, Orange = 1, BonusBooster = 2, Special = 3, SolidWood = 4, SolidIron = 5 };

inline constexpr std::string_view kPegTypeNames[] = {"Normal",  "Orange",    "BonusBooster",
                                                     "Special", "SolidWood", "SolidIron"};

inline std::string_view pegTypeName(PegTypes t) {
  return kPegTypeNames[int(t)];
}

/// The kind named name, as written in level files; nothing for an unknown name.
inline std::optional<PegTypes> pegTypeFromName(std::string_view name) {
  for (int i = 0; i < 6; ++i)
    if (kPegTypeNames[i] == name) return PegTypes(i);
  return std::nullopt;
}

}  // namespace pegdrop
