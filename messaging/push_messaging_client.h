#pragma once
// The game's client of the push-messaging service. When its scene starts it checks that the
// service can run, listens for messages and registration tokens, subscribes the device to the
// players' topic and asks to show notifications. It only writes what it receives to the log;
// the registration token itself is never written.
#include <string>

#include "platform/engine/component.h"
#include "platform/push/push.h"

namespace pegdrop {

class PushMessagingClient : public pd::Component {
 public:
  static constexpr const char* kTopic = "TournamentPlayers";

  void onStart() override;
  void onDestroy() override;

  virtual void OnMessageReceived(pd::PushService& sender, const pd::PushMessage& e);
  virtual void OnTokenReceived(pd::PushService& sender, const std::string& token);

 protected:
  /// Logs how a subscription or permission request ended; true only when it completed.
  bool LogTaskCompletion(const pd::PushRequestResult& task, const std::string& operation);

 private:
  void InitializePushMessaging(pd::PushService& service);

  pd::PushService* service_ = nullptr;  // set once the handlers are registered
  pd::PushService::HandlerId messageHandler_ = 0, tokenHandler_ = 0;
};

}  // namespace pegdrop
