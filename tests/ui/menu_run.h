#pragma once
// The whole game standing in the menu, and the player's hands: presses of bound buttons and
// swipes, through the same input a window gives.
#include <string>

#include "common/game_run.h"
#include "common/trace_events.h"

namespace pdtest {

struct MenuRun : GameRun {
  using K = pd::InputEvent::Kind;

  /// Boots and waits in the menu until its first frames have run.
  bool open() {
    if (!start() || !until("Menu")) return false;
    frames(2);
    return true;
  }
  /// Presses and releases the k-th active button bound to handler; false when there is none.
  bool press(const std::string& handler, int k = 0) {
    auto at = engine.automation().locateButton(handler, k);
    if (!at) return false;
    engine.frame({{K::MouseDown, 0, *at, {}}}, kFrame);
    engine.frame({{K::MouseUp, 0, *at, {}}}, kFrame);
    return true;
  }
  /// A touch from (fromX, y) to (toX, y), one frame per phase.
  void swipe(float fromX, float toX, float y = 480) {
    engine.frame({{K::TouchDown, 0, {fromX, y}, {}}}, kFrame);
    engine.frame({{K::TouchMove, 0, {toX, y}, {}}}, kFrame);
    engine.frame({{K::TouchUp, 0, {toX, y}, {}}}, kFrame);
  }
  /// Events of this kind so far that hold every one of fields.
  int count(const std::string& event, const nlohmann::json& fields) const {
    return countWhere(engine.trace().linesOf(event), fields);
  }
  int sounds(int id) const { return count("sfx", {{"id", id}}); }
  bool shown(const std::string& name) const { return engine.find(name) != nullptr; }
};

}  // namespace pdtest
