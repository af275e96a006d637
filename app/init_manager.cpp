/*
 * Waits in a coroutine for kMenuDelay seconds after start, then loads the menu scene; creation
 * itself only logs.
 */
#include "app/init_manager.h"

#include "app/scene_names.h"
#include "platform/engine/engine.h"

namespace pegdrop {

void InitManager::onCreate() {
  engine().log().info("<b>LOADED INIT BOOTSTRAP!</b>");
}

void InitManager::onStart() {
  startRoutine(BootCo());
}

pd::Task InitManager::BootCo() {
  co_await pd::waitSeconds(kMenuDelay);
  engine().loadScene(kMenuScene);
}

}  // namespace pegdrop
