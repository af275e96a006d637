#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/host/run.h"
#include "platform/tournament/outside_services.h"

namespace pd {

// Each subsystem adds itself here, in the order its frame hooks must run.
void installSubsystems(Engine& engine, const Options& options) {
  (void)engine;
  (void)options;
  installAudio(engine, {.useDevice = !options.headless && !options.mute, .soundsDir = options.soundsDir});
  installOutsideServices(engine, options);
}

}  // namespace pd
