#pragma once
// A bot that plays a whole match through the same input as a player: it presses play, starts
// a match on the platform's lobby, then aims at an orange peg and fires by tapping, shot after
// shot. When the match is over it watches the tally count up, presses the submit button, and
// ends the run once the platform's results have been on screen for a moment.
#include "platform/engine/component.h"
#include "platform/engine/random.h"

namespace pegdrop {

class BotPlayer : public pd::Component {
 public:
  /// Seconds between two actions, so every step is visible on screen and in the trace.
  static constexpr double kPause = 0.6;
  /// Seconds the tally is watched before the submit button is pressed (its count-up is over).
  static constexpr double kWatchTally = 7.0;
  /// Seconds the platform's results stay on screen before the run ends.
  static constexpr double kLinger = 2.0;

  void onCreate() override;
  void update() override;

 private:
  bool press(const std::string& handler);
  void playMatch();
  void tap(pd::Vec2 windowPixel);
  double nextActionAt_ = 0;
  double tallySince_ = -1, resultsSince_ = -1;
  int matchesStarted_ = 0;
  // Its own generator: drawing from the game's would make a replay without the bot differ.
  pd::Random random_;
};

}  // namespace pegdrop
