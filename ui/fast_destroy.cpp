#include "ui/fast_destroy.h"

#include "platform/engine/engine.h"

namespace pegdrop {

void FastDestroy::onCreate() {
  method("DestroySelf", [this] { engine().remove(gameObject()); });
}

void FastDestroy::onStart() {
  // Effects only: the engine's own generator, never the match's.
  const int seconds = engine().random().range(kMinSeconds, kMaxSeconds + 1);
  invoke("DestroySelf", float(seconds));
}

}  // namespace pegdrop
