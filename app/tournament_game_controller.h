#pragma once
// Receives the tournament platform's scene hand-offs. The router loads the scenes right after
// calling these; they only announce the load.
#include "platform/engine/component.h"

namespace pegdrop {

class TournamentGameController : public pd::Component {
 public:
  /// The match description is not read by the game.
  template <class Match>
  void OnMatchWillBeginLogic(const Match&) {
    OnMatchWillBeginLogic();
  }
  void OnMatchWillBeginLogic();
  void OnPlatformWillExitLogic();
  void OnProgressionRoomEnterLogic();
};

}  // namespace pegdrop
