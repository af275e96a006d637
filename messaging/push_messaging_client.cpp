/*
 * Connects the game to the push service and logs what arrives. onStart asks the service whether it
 * can run, and only a positive answer leads to InitializePushMessaging, which registers the
 * handlers and sends the topic and permission requests. Their answers end in LogTaskCompletion,
 * while messages and tokens go to the two On methods. onDestroy takes the handlers back through
 * the pointer and ids kept at registration.
 */
#include "messaging/push_messaging_client.h"

#include <fmt/format.h>

#include "platform/engine/engine.h"

namespace pegdrop {

void PushMessagingClient::onStart() {
  auto* service = engine().service<pd::PushService>();
  if (!service) {
    engine().log().error("Could not resolve all push messaging dependencies: NotInstalled");
    return;
  }
  service->checkDependencies(
      [this, service](const pd::PushDependencyStatus& s) {
        if (s.available)
          InitializePushMessaging(*service);
        else
          engine().log().error(
              fmt::format("Could not resolve all push messaging dependencies: {}", s.status));
      },
      this);
}

// service_ stays null until the dependency check has succeeded, so a component destroyed before
// that has no handlers to remove.
void PushMessagingClient::onDestroy() {
  // Only while the service the handlers went to is still the one installed.
  if (service_ && engine().service<pd::PushService>() == service_) {
    service_->removeHandler(messageHandler_);
    service_->removeHandler(tokenHandler_);
  }
  service_ = nullptr;
}

void PushMessagingClient::InitializePushMessaging(pd::PushService& service) {
  service_ = &service;
  // The ids are kept because onDestroy needs them to remove the handlers. Both handlers call
  // virtual methods, so a derived class can replace the reaction without registering again.
  messageHandler_ = service.addMessageHandler(
      [this, &service](const pd::PushMessage& m) { OnMessageReceived(service, m); }, this);
  tokenHandler_ =
      service.addTokenHandler([this, &service](const std::string& t) { OnTokenReceived(service, t); }, this);
  service.subscribe(
      kTopic, [this](const pd::PushRequestResult& r) { LogTaskCompletion(r, "SubscribeAsync"); }, this);
  // Written now: the requests are answered in later frames.
  engine().log().info(">> Push Messaging Initialized");
  service.requestPermission(
      [this](const pd::PushRequestResult& r) { LogTaskCompletion(r, "RequestPermissionAsync"); }, this);
}

bool PushMessagingClient::LogTaskCompletion(const pd::PushRequestResult& task, const std::string& operation) {
  pd::Log& log = engine().log();
  switch (task.status) {
    case pd::PushRequestStatus::Canceled:
      log.info(operation + ">> PM canceled.");
      return false;
    case pd::PushRequestStatus::Faulted:
      log.info(operation + ">> PM encounted an error.");
      // An error without a code is logged as its bare text; one with code "5" and text "timeout"
      // becomes "Error.5: timeout".
      for (const pd::PushError& e : pd::flattenErrors(task.errors))
        log.info(e.code.empty() ? e.text : fmt::format("Error.{}: {}", e.code, e.text));
      return false;
    case pd::PushRequestStatus::Completed:
      log.info(operation + ">> PM completed");
      return true;
  }
  // Reached only if the status holds a value outside the three cases; it then counts as not
  // completed.
  return false;
}

void PushMessagingClient::OnMessageReceived(pd::PushService&, const pd::PushMessage& e) {
  pd::Log& log = engine().log();
  log.info(">> PM Received a new message");
  // The notification, its channel and the link are optional and must be tested before they are
  // dereferenced. A message carrying only data skips this block.
  if (e.notification) {
    log.info(">> PM title: " + e.notification->title);
    log.info(">> PM body: " + e.notification->body);
    if (e.notification->channelId) log.info("android channel_id: " + *e.notification->channelId);
  }
  if (!e.from.empty()) log.info(">> PM from: " + e.from);
  if (e.link) log.info(">> PM link: " + *e.link);
  if (!e.data.empty()) {
    log.info(">> PM data:");
    for (const auto& [key, value] : e.data) log.info(fmt::format("  {}: {}", key, value));
  }
}

void PushMessagingClient::OnTokenReceived(pd::PushService&, const std::string&) {
  // That a token came is worth a line; the token is the device's address and stays out of it.
  engine().log().info(">> PM Received Registration Token: ");
}

}  // namespace pegdrop
