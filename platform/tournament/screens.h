#pragma once
// The tournament platform's own screens, drawn as scenes of their own:
// - Tournament::kScene: the lobby (next match and its seed, best and recent scores, buttons
//   "Play match", "Progression room" and "Leave") or the results of the match just played
//   (its score and rank, button "Continue"), whichever Tournament::screen() says;
// - Tournament::kProgressionRoomScene: the standings of the journal, button "Back".
// Each screen is one object with a PlatformPanel, whose lines and buttons tests can read.
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace pd {

class Engine;
class Tournament;

class PlatformPanel : public Component {
 public:
  struct Button {
    std::string label;
    std::string handler;  // the method it calls, also the script's click name
  };
  std::string title;
  std::vector<std::string> lines;
  std::vector<Button> buttons;

  /// Presses the button with this label; false when there is none.
  bool press(const std::string& label);
  void onCreate() override;

 protected:
  virtual void fill(Tournament& t) = 0;
  Tournament* tournament() const;
};

class PlatformLobby : public PlatformPanel {
 protected:
  void fill(Tournament& t) override;
};

class PlatformResults : public PlatformPanel {
 protected:
  void fill(Tournament& t) override;
};

class PlatformProgressionRoom : public PlatformPanel {
 protected:
  void fill(Tournament& t) override;
};

/// Registers the platform's scenes on the engine.
void registerPlatformScreens(Engine& engine);

}  // namespace pd
