#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/host/run.h"

namespace pd {

// Until the window exists, a windowed start runs headless in real time.
int runWindowed(Engine& engine, const Options& options) {
  std::fprintf(stderr, "pegdrop: no window yet; running headless\n");
  Options o = options;
  o.headless = true;
  engine.log().echoToStdout(true);
  return runHeadless(engine, o);
}

}  // namespace pd
