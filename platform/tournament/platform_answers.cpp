#include <string>

#include "platform/tournament/platform_client.h"

namespace pd {

bool isPlatformAnswerKind(const std::string& k) {
  return k == "ticket" || k == "ticket-refused" || k == "verified" || k == "refused" || k == "unsent";
}

std::string platformUrlProblem(const std::string& url) {
  // The page's fetch speaks https too (a page served over https may only fetch https); the
  // desktop's client speaks plain http.
#ifdef __EMSCRIPTEN__
  const bool secure = url.rfind("https://", 0) == 0;
  if (!secure && url.rfind("http://", 0) != 0)
    return "a tournament server's address starts with http:// or https://";
  const std::string rest = url.substr(secure ? 8 : 7);
#else
  if (url.rfind("http://", 0) != 0) return "a tournament server's address starts with http://";
  const std::string rest = url.substr(7);
#endif
  if (rest.empty() || rest.find_first_of("/?# ") < rest.find_last_not_of('/'))
    return "a tournament server's address is http://HOST:PORT, with nothing after it";
  // What a connection could never reach is refused at start, not found out as "no connection".
  const std::string hostPort = rest.substr(0, rest.find('/'));
  size_t colon = hostPort.rfind(':');
  if (hostPort[0] == '[') {
    const size_t close = hostPort.find(']');
    if (close == std::string::npos) return "a tournament server's address has a [ before its host that no ] closes";
    colon = close + 1 < hostPort.size() ? close + 1 : std::string::npos;
    if (colon != std::string::npos && hostPort[colon] != ':')
      return "a tournament server's address is http://HOST:PORT, with nothing after it";
  }
  const std::string host = hostPort.substr(0, colon);
  if (host.empty() || host == "[]" || host.find('@') != std::string::npos)
    return "a tournament server's address names a host, and no user, after http://";
  if (colon == std::string::npos) return {};
  const std::string port = hostPort.substr(colon + 1);
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(port) < 1 || std::stoi(port) > 65535)
    return "a tournament server's port is a number from 1 to 65535";
  return {};
}

}  // namespace pd
