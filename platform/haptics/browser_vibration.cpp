// In a page, pulses vibrate the phone where the browser can; elsewhere they are only traced.
#include "platform/browser/page.h"
#include "platform/haptics/haptics.h"

namespace pd {

namespace {

class PageVibration : public RumbleDevice {
 public:
  // A phone's motor has one strength: a pulse's weight shows in its length, kept short, since
  // a rumble's length is made for a hand-held controller.
  bool play(const Rumble& r) override { return page::vibrate(10 + int(r.milliseconds * r.lowFrequency / 4)); }
};

}  // namespace

std::unique_ptr<RumbleDevice> makeControllerRumble(Log&) {
  return std::make_unique<PageVibration>();
}

}  // namespace pd
