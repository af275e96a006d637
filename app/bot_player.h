#pragma once
// A bot that plays a whole match through the same input as a person: it presses play and the
// lobby's match button, then shot after shot reads the board, picks an aim by following each
// possible path, turns the cannon there with a sideways swipe and fires with a tap, waiting a
// moment when the sweeping basket is about to be under the ball. While a ball flies it presses
// the released boosters when they help most. When the match is over it watches the tally,
// presses the submit button, and once the platform's results have shown, prints a line of the
// seed, the level, the result and the final score and ends the run.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/bot_aim.h"
#include "app/bot_hand.h"
#include "core/booster_types.h"
#include "platform/engine/component.h"

namespace pegdrop {

class BotPlayer : public pd::Component {
 public:
  /// Seconds between two steps through the menus, so every step is visible on screen.
  static constexpr double kPause = 0.6;
  /// Seconds the tally is watched before the submit button is pressed (its count-up is over).
  static constexpr double kWatchTally = 7.0;
  /// Seconds a press that opens another scene waits for it before the bot tries again.
  static constexpr double kSceneWait = 5.0;
  /// Seconds the platform's results stay on screen before the run ends.
  static constexpr double kLinger = 2.0;
  /// The aim is good enough within this many degrees of the one chosen.
  static constexpr float kAimTolerance = 0.2f;

  void update() override;

 private:
  enum class Shot { Plan, Aim, Fire, Flying };
  void playMenus(double now);
  void playShot();
  void useBoosters();
  bot::ShotContext context(double earliest);
  bool pressBooster(BoosterTypes kind);
  bool press(const std::string& handler);
  void finish();

  bot::Hand hand_;
  Shot shot_ = Shot::Plan;
  bot::ShotPlan plan_;
  std::optional<bot::Nearby> nearby_;  // the grid of the board the plan was made on
  // The peg the planned shot meets first, and whether the flight met it; aims that missed
  // their peg are kept while the peg stands, so the same miss is not made again.
  pd::Ref<pd::GameObject> target_;
  bool targetMet_ = false;
  std::vector<std::pair<float, pd::Ref<pd::GameObject>>> misses_;
  uint64_t spreadState_ = 0;  // from the match's seed: one seed, one match
  double fireAt_ = 0;         // game time to fire at
  double firedAt_ = -1;       // game time of the last shot
  double settledAt_ = -1;     // game time the board was last seen settled
  int corrections_ = 0;
  double nextActionAt_ = 0;
  uint64_t sceneSeen_ = 0;  // Engine::sceneLoads() of the scene last looked at
  double tallySince_ = -1, resultsSince_ = -1;
  bool played_ = false;  // the match scene has been reached
};

}  // namespace pegdrop
