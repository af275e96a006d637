// "Init": the boot scene. It makes what lives for the whole run (the music manager, the
// platform's scene router with the game's hand-off callbacks and the push-messaging client),
// then moves on to the menu.
#include "app/boot_scene.h"

#include "app/bot_player.h"
#include "app/init_manager.h"
#include "app/scene_names.h"
#include "app/tournament_game_controller.h"
#include "audio/audio_setup.h"
#include "messaging/push_messaging_client.h"
#include "platform/engine/engine.h"
#include "platform/tournament/scene_router.h"
#include "platform/tournament/tournament.h"

namespace pegdrop {

void buildBootScene(pd::Engine& e, bool withBot) {
  e.create("InitManager").add<InitManager>();

  pd::GameObject& music = e.create("MusicPlayer");
  AddMusicManager(music);
  e.makePersistent(music);

  pd::GameObject& routerObject = e.create("PlatformSceneRouter");
  auto& router = routerObject.add<pd::PlatformSceneRouter>();
  router.gameScene = kGameScene;
  router.startMenuScene = kMenuScene;
  // The game has no progression room of its own: the platform shows its own.
  router.progressionRoomScene = pd::Tournament::kProgressionRoomScene;
  auto& handoff = routerObject.add<TournamentGameController>();
  router.onMatchWillBegin([&handoff](const pd::MatchDescription& m) { handoff.OnMatchWillBeginLogic(m); },
                          &handoff);
  router.onPlatformWillExit([&handoff] { handoff.OnPlatformWillExitLogic(); }, &handoff);
  router.onProgressionRoomEnter([&handoff] { handoff.OnProgressionRoomEnterLogic(); }, &handoff);
  e.makePersistent(routerObject);

  // Messages are expected for the whole run (menu, the platform's screens, matches), and the
  // client's handlers go with the component, so it lives on an object that no scene load removes.
  pd::GameObject& push = e.create("PushMessagingClient");
  push.add<PushMessagingClient>();
  e.makePersistent(push);

  if (withBot) e.makePersistent(e.create("BotPlayer").add<BotPlayer>().gameObject());
}

}  // namespace pegdrop
