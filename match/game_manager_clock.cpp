// The match clock.
#include "match/game_manager.h"

namespace pegdrop {

void GameManager::GrantExtraTime(float amount) {
  // The low-time alert is not armed again.
  remainingTime += amount;
}

}  // namespace pegdrop
