// The system's handler for web links, through SDL.
#include <SDL.h>

#include "platform/links/links.h"

namespace pd {

Links::Opener systemLinkOpener() {
  return [](const std::string& url) -> std::string {
    if (SDL_OpenURL(url.c_str()) == 0) return {};
    const char* err = SDL_GetError();
    return err && *err ? err : "the system has no handler for web links";
  };
}

}  // namespace pd
