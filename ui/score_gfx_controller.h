#pragma once
// A floating score number: "+" and the points, drawn as the particles of a particle system.
#include <string>

#include "platform/engine/component.h"

namespace pd {
class ParticleSystem;
class ParticleText;
}  // namespace pd

namespace pegdrop {

class ScoreGfxController : public pd::Component {
 public:
  pd::ParticleSystem* partSystem = nullptr;
  pd::ParticleText* runtimeParticleText = nullptr;

  void onCreate() override;
  /// Hidden or removed: its particles go with it.
  void onDisable() override;
  /// Sets the text to "+" and the score in plain decimal form, then plays the particles.
  void DisplayScore(float score);
  /// "+150" for 150, "+12.5" for 12.5.
  static std::string ScoreText(float score);
};

}  // namespace pegdrop
