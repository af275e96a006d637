#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/host/data_dir.h"
#include "platform/host/outside_services.h"
#include "platform/host/run.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/physics_world.h"
#include "platform/presentation/presentation.h"

namespace pd {

// Each subsystem adds itself here, in the order its frame hooks must run.
std::string installSubsystems(Engine& engine, const Options& options) {
  installPhysics(engine);
  if (options.drawsNothing) setParticleMotion(engine, false);
  // Headless runs keep nothing of theirs on disk (they make no samples anyway), and a replay
  // writes no file.
  const std::string cache = options.headless || options.replaying ? std::string() : defaultCacheDir();
  std::string audioProblem =
      installAudio(engine, {.useDevice = !options.headless && !options.mute,
                            .soundsDir = options.soundsDir,
                            .cacheFile = cache.empty() ? cache : cache + "/sounds.bank",
                            .outFile = options.audioOut});
  installOutsideServices(engine, options);
  installPresentation(engine, {.headless = options.headless,
                               .width = options.windowWidth,
                               .height = options.windowHeight,
                               .fullscreen = options.fullscreen,
                               .screenshot = options.screenshot,
                               .screenshotAt = options.screenshotAt});
  return audioProblem;
}

}  // namespace pd
