// The tournament server from a page. Until the page speaks to it with the browser's own
// requests, every request takes the path of a server that does not answer: no ticket, and the
// entry is not sent.
#include "platform/tournament/platform_client.h"

namespace pd {

namespace {

constexpr const char* kUnreachable = "the browser game does not reach a tournament server yet";

class UnreachablePlatformClient : public PlatformClient {
 public:
  void requestTicket(const std::string&) override { answers_.push_back({"ticket-refused", kUnreachable}); }
  void sendEntry(const std::string&) override { answers_.push_back({"unsent", kUnreachable}); }
  std::vector<PlatformAnswer> takeAnswers() override { return std::exchange(answers_, {}); }

 private:
  std::vector<PlatformAnswer> answers_;
};

}  // namespace

std::unique_ptr<PlatformClient> makeHttpPlatformClient(const std::string&, const std::string&) {
  return std::make_unique<UnreachablePlatformClient>();
}

}  // namespace pd
