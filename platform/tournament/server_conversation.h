#pragma once
// A tournament client's side of the conversation, whatever carries it: a ticket asked for, an
// entry kept until the server holds it and then followed to its verdict, the entries an earlier
// run left sent again. The desktop carries it over sockets on a thread of its own, the browser
// with the page's fetch; both give it a ServerTransport. Its answers are taken on the game thread.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/tournament/platform_client.h"
#include "platform/tournament/server_exchange.h"

namespace pd {

class ServerTransport {
 public:
  virtual ~ServerTransport() = default;
  /// Sends the request; done runs once with the reply, never inside send itself.
  virtual void send(const ServerRequest& request, std::function<void(ServerReply)> done) = 0;
  /// Runs fn once, seconds from now.
  virtual void after(double seconds, std::function<void()> fn) = 0;
  /// Seconds on a steady clock.
  virtual double now() = 0;
};

class ServerConversation : public PlatformClient {
 public:
  /// Seconds an entry is followed before the client stops waiting for its verdict.
  static constexpr double kVerdictWait = 60;
  static constexpr double kPollInterval = 0.2;

  /// keptDir: where entries wait until the server holds them (none kept when empty).
  /// log: where the fate of an earlier run's entries is told (they are not this run's answers).
  ServerConversation(ServerTransport& transport, std::string keptDir,
                     std::function<void(const std::string&)> log);

  /// Sends the entries an earlier run kept.
  void resendKept();

  void requestTicket(const std::string& player) override;
  void sendEntry(const std::string& recording) override;
  std::vector<PlatformAnswer> takeAnswers() override;

 private:
  void answer(PlatformAnswer a);
  std::string keep(const std::string& recording);
  void post(const std::string& recording, const std::string& kept,
            std::function<void(const EntryReceipt&)> then);
  void follow(int64_t id, double until);

  ServerTransport& transport_;
  std::string keptDir_;
  std::function<void(const std::string&)> log_;
  std::mutex m_;  // the answers are taken on the game thread
  std::vector<PlatformAnswer> answers_;
};

/// A client over one transport, made from the server's address (SocketTransport on the desktop,
/// PageTransport in the browser). The transport goes first: nothing calls the conversation back
/// once it has gone (the desktop's thread has stopped).
template <class Transport>
class ConversationOver : public PlatformClient {
 public:
  ConversationOver(std::string url, std::string keptDir)
      : conversation_(transport_, std::move(keptDir),
                      [](const std::string& line) { std::fprintf(stderr, "pegdrop: %s\n", line.c_str()); }),
        transport_(std::move(url)) {
    conversation_.resendKept();
  }

  void requestTicket(const std::string& player) override { conversation_.requestTicket(player); }
  void sendEntry(const std::string& recording) override { conversation_.sendEntry(recording); }
  std::vector<PlatformAnswer> takeAnswers() override { return conversation_.takeAnswers(); }

 private:
  ServerConversation conversation_;
  Transport transport_;
};

}  // namespace pd
