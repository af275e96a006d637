#pragma once
// The tournament platform's own screens, drawn as scenes of their own:
// - Tournament::kScene: the lobby (next match and its seed, best and recent scores, buttons
//   "Play match", "Progression room" and "Leave") or the results of the match just played
//   (its score and rank, button "Continue"), whichever Tournament::screen() says;
// - Tournament::kProgressionRoomScene: the standings of the journal, button "Back".
// Each screen is a canvas whose root carries a PlatformPanel; its lines and buttons are what
// the widgets show, and tests read them there. The buttons' handlers are the panel's methods
// (the script's `click ClickOnPlayMatch` and so on).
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

  /// Fills the lines and buttons from the platform's state and registers the handlers.
  virtual void setUp(Tournament& t) = 0;
  /// Presses the button with this label, as a click does; false when there is none.
  bool press(const std::string& label);

 protected:
  Tournament* tournament() const;
};

class PlatformLobby : public PlatformPanel {
 public:
  void setUp(Tournament& t) override;
};

class PlatformResults : public PlatformPanel {
 public:
  void setUp(Tournament& t) override;
};

class PlatformProgressionRoom : public PlatformPanel {
 public:
  void setUp(Tournament& t) override;
};

/// Registers the platform's scenes on the engine.
void registerPlatformScreens(Engine& engine);

}  // namespace pd
