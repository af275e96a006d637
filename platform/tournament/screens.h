#pragma once
// The tournament platform's own screens, drawn as scenes of their own:
// - Tournament::kScene: the lobby (the best score, the matches played and the last one, buttons
//   "Play match", "Progression room" and "Leave") or the results of the match just played
//   (its score, level and tally, its rank and the best score, buttons "Play again", "Lobby"
//   and "Menu", and "Download recording" at the foot of the screen where the run's recording
//   can be handed over), whichever Tournament::screen() says;
// - Tournament::kProgressionRoomScene: the scores of the journal as a bar chart, button "Back".
// Each screen is a canvas whose root carries a PlatformPanel; its lines and buttons are what
// the widgets show, and tests read them there. The buttons' handlers are the panel's named
// methods, written PD_NAME(PlatformLobby, ClickOnPlayMatch) (the script's `click ClickOnPlayMatch`).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/tournament/tournament.h"

namespace pd {

class Engine;
class Text;
class Tournament;

class PlatformPanel : public Component {
 public:
  struct Button {
    std::string label;
    std::string handler;  // the method it calls, also the script's click name
    bool back = false;    // the back key presses it
  };
  /// A bar of the chart: one past score, oldest first.
  struct Bar {
    int32_t score = 0;
    bool best = false;
  };
  std::string title;
  /// The first line is the large one: the number that matters.
  std::vector<std::string> lines;
  /// Small lines of a label and a value, shown after the first tallyAfter lines.
  std::vector<TallyLine> tally;
  size_t tallyAfter = 1;
  /// Past scores, shown after the lines; none: no chart.
  std::vector<Bar> chart;
  std::vector<Button> buttons;
  /// Buttons at the foot of the screen, apart from the panel: having them or not moves nothing
  /// else, so a recording's touches land on the same buttons where a build offers none.
  std::vector<Button> footButtons;

  /// The line (its index in lines) that follows the platform's state while the screen shows;
  /// none when negative.
  int liveLine = -1;
  /// Where the live line is drawn (set when the widgets are made).
  Text* liveLabel = nullptr;

  /// Fills the lines and buttons from the platform's state and registers the handlers.
  virtual void setUp(Tournament& t) = 0;
  void update() override;
  /// Presses the button with this label, as a click does; false when there is none.
  bool press(const std::string& label);

 protected:
  Tournament* tournament() const;
  /// The live line's text for the platform's state now.
  virtual std::string liveText(const Tournament&) const { return {}; }
};

class PlatformLobby : public PlatformPanel {
 public:
  void setUp(Tournament& t) override;
  void ClickOnPlayMatch();
  void ClickOnProgressionRoom();
  void ClickOnLeave();

 protected:
  // Against a server: fetching a ticket, why none came, or what the next match is.
  std::string liveText(const Tournament& t) const override;
};

class PlatformResults : public PlatformPanel {
 public:
  void setUp(Tournament& t) override;
  void ClickOnPlayAgain();
  void ClickOnContinue();
  void ClickOnMenu();
  void ClickOnDownloadRecording();

 protected:
  // The server's verdict on the match's entry, which may come while the results show.
  std::string liveText(const Tournament& t) const override;
};

class PlatformProgressionRoom : public PlatformPanel {
 public:
  void setUp(Tournament& t) override;
  void ClickOnBack();
};

/// Registers the platform's scenes on the engine.
void registerPlatformScreens(Engine& engine);

}  // namespace pd
