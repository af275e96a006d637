/*
 * Passes the engine's floating-point profile on to the host's callers.
 */
#include "platform/host/game_facts.h"

#include "platform/engine/float_profile.h"

namespace pd {

std::string buildFloatProfile() { return floatProfile(); }

}  // namespace pd
