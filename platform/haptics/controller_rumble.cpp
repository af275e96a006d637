// Rumble on an SDL game controller.
#include <SDL.h>
#include <fmt/format.h>

#include "platform/engine/log.h"
#include "platform/haptics/haptics.h"

namespace pd {

namespace {

class ControllerRumble : public RumbleDevice {
 public:
  ~ControllerRumble() override {
    // After the window's shutdown of SDL the controller is already gone.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    if (pad_) SDL_GameControllerClose(pad_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  bool play(const Rumble& r) override {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
    if (!connected()) return false;
    auto motor = [](float v) { return Uint16(SDL_clamp(v, 0.f, 1.f) * 65535.f); };
    return SDL_GameControllerRumble(pad_, motor(r.lowFrequency), motor(r.highFrequency),
                                    Uint32(r.milliseconds)) == 0;
  }

 private:
  // Keeps the open controller while it is attached; otherwise opens the first one there is.
  bool connected() {
    if (pad_ && SDL_GameControllerGetAttached(pad_)) return true;
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    SDL_GameControllerUpdate();
    for (int i = 0, n = SDL_NumJoysticks(); i < n && !pad_; ++i)
      if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
    return pad_ != nullptr;
  }

  SDL_GameController* pad_ = nullptr;
};

}  // namespace

std::unique_ptr<RumbleDevice> makeControllerRumble(Log& log) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log.deviceWarning(
        fmt::format("Game controllers are not available, so pulses will not rumble: {}", SDL_GetError()));
    return nullptr;
  }
  return std::make_unique<ControllerRumble>();
}

}  // namespace pd
