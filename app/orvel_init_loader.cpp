#include "app/orvel_init_loader.h"

#include "app/scene_names.h"
#include "platform/engine/engine.h"

namespace pegdrop {

void OrvelInitLoader::onCreate() {
  if (!engine().findWithTag("MusicPlayer")) engine().loadScene(kInitScene);
}

}  // namespace pegdrop
