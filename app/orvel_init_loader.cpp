/*
 * Loads the boot scene unless a tagged music player exists; that object is persistent, so later
 * scenes pass.
 */
#include "app/orvel_init_loader.h"

#include "app/scene_names.h"
#include "core/tags.h"
#include "platform/engine/engine.h"

namespace pegdrop {

void OrvelInitLoader::onCreate() {
  if (!engine().findWithTag(tags::kMusicPlayer)) engine().loadScene(kInitScene);
}

}  // namespace pegdrop
