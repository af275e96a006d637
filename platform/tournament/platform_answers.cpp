#include <string>

#include "platform/tournament/platform_client.h"

namespace pd {

bool isPlatformAnswerKind(const std::string& k) {
  return k == "ticket" || k == "ticket-refused" || k == "verified" || k == "refused" || k == "unsent";
}

std::string platformUrlProblem(const std::string& url) {
  if (url.rfind("http://", 0) != 0) return "a tournament server's address starts with http://";
  const std::string rest = url.substr(7);
  if (rest.empty() || rest.find_first_of("/?# ") < rest.find_last_not_of('/'))
    return "a tournament server's address is http://HOST:PORT, with nothing after it";
  return {};
}

}  // namespace pd
