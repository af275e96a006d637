/*
 * Registers DestroySelf by name at creation, so that the delayed call made at the start, due after
 * a random 6 to 14 whole seconds, can find it and remove the object.
 */
#include "ui/fast_destroy.h"

#include "platform/engine/engine.h"
#include "platform/engine/named_methods.h"

namespace pegdrop {

const pd::NamedMethod<FastDestroy> kNamedMethods[] = {
    PD_METHOD(FastDestroy, DestroySelf),
};

void FastDestroy::onCreate() {
  pd::registerMethods(*this, kNamedMethods);
}

void FastDestroy::onStart() {
  // Effects only: the engine's own generator, never the match's.
  const int seconds = engine().random().range(kMinSeconds, kMaxSeconds + 1);
  invoke(PD_NAME(FastDestroy, DestroySelf), float(seconds));
}

void FastDestroy::DestroySelf() {
  engine().remove(gameObject());
}

}  // namespace pegdrop
