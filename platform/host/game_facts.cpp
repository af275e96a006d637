#include "platform/host/game_facts.h"

namespace pd {

// Until the build measures its own profile, every build claims the one of the compilers we
// ship with; a build that computes otherwise shows up as a replay that differs.
std::string buildFloatProfile() { return "ieee754-unmeasured"; }

}  // namespace pd
