// The system's handler for web links, through SDL.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/links/links.h"

namespace pd {

namespace {
// The desktop's handler is a program that the system may not have: SDL would start it, see
// nothing of its failure and say the link was opened.
bool desktopHandlerInstalled() {
#if defined(__linux__)
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string dir = dirs.substr(at, end - at);
    if (!dir.empty() && ::access((dir + "/xdg-open").c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
#else
  return true;
#endif
}
}  // namespace

Links::Opener systemLinkOpener() {
  return [](const std::string& url) -> std::string {
    if (!desktopHandlerInstalled()) return "the system has no handler for web links (xdg-open)";
    if (SDL_OpenURL(url.c_str()) == 0) return {};
    const char* err = SDL_GetError();
    return err && *err ? err : "the system has no handler for web links";
  };
}

}  // namespace pd
