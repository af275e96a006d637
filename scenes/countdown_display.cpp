#include "scenes/countdown_display.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace pegdrop {

void CountdownDisplay::onEnable() {
  shownAt_ = engine().time().time();
}

void CountdownDisplay::update() {
  if (!label) return;
  // The three counts share the time before the last quarter second, which says "Go!".
  const float goAt = span - 0.25f;
  float t = float(engine().time().time() - shownAt_);
  int count = 3 - int(std::floor(t / (goAt / 3)));
  label->setText(count >= 1 ? std::to_string(count) : "Go!");
}

}  // namespace pegdrop
