/*
 * Logs one line per scene hand-off and changes nothing else; the header's template overload drops
 * its match argument and lands here.
 */
#include "app/tournament_game_controller.h"

#include "platform/engine/engine.h"

namespace pegdrop {

void TournamentGameController::OnMatchWillBeginLogic() {
  engine().log().info("Loading Game Scene");
}
void TournamentGameController::OnPlatformWillExitLogic() {
  engine().log().info("Loading Start Menu Scene");
}
void TournamentGameController::OnProgressionRoomEnterLogic() {
  engine().log().info("Loading Progression Room Scene");
}

}  // namespace pegdrop
