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
  return {};
}

}  // namespace pd
