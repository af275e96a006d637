#pragma once
// The push-messaging service, as a local service: a dependency check, a registration token
// issued at start, topic subscription and the notification permission, and messages that
// arrive from the script ("push message JSON") or from an inbox folder in the data folder.
// A *.json file is claimed before it is read, by a rename into a hidden folder of this
// service's own in the inbox, so that of two games on one data folder only one reads it and a
// newer file given the same name meanwhile stays for the next look; it is removed once it was
// delivered, and a malformed one is moved to the inbox's "rejected" folder. Only regular,
// non-hidden files of one name in the folder itself are read: links, hard links and an inbox
// that is itself a link are refused. What a killed game had claimed is delivered by the next.
// Reach it with engine.service<pd::PushService>().
//
// Everything asynchronous is answered on the game thread at the start of a later frame.
// Write an inbox file under another name (a hidden one, say) and rename it to *.json, so it
// is never read half-written.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/system.h"
#include "platform/push/message.h"

namespace pd {

class Component;
class Engine;

enum class PushRequestStatus { Completed, Canceled, Faulted };
/// "complete", "cancel", "fail" (the option's words).
const char* pushRequestStatusName(PushRequestStatus s);

/// An error of a failed request. code is the name of the service's own error code, empty
/// for an error of the system's kind. A group holds further errors in inner.
struct PushError {
  std::string text;
  std::string code;
  std::vector<PushError> inner;
};
/// The errors of a list with every group replaced by its members, depth first.
std::vector<PushError> flattenErrors(const std::vector<PushError>& errors);

struct PushRequestResult {
  PushRequestStatus status = PushRequestStatus::Completed;
  std::vector<PushError> errors;  // when Faulted
};

struct PushDependencyStatus {
  bool available = true;
  std::string status = "Available";  // the name of the status
};

class PushService : public System {
 public:
  /// Seconds of real time between two looks into the inbox folder.
  static constexpr double kInboxInterval = 0.5;
  /// Messages kept while no handler listens; older ones are dropped with a warning.
  static constexpr size_t kMaxQueued = 256;
  /// Inbox files taken in one look; the rest wait for the next.
  static constexpr size_t kMaxInboxBatch = 64;
  /// Larger inbox files are refused unread.
  static constexpr size_t kMaxMessageBytes = 64 * 1024;

  struct Config {
    PushDependencyStatus dependencies;
    PushRequestStatus requests = PushRequestStatus::Completed;
    std::string inbox;  // folder; empty: none
  };

  PushService(Engine& engine, Config config);
  ~PushService() override;

  using DependencyFn = std::function<void(const PushDependencyStatus&)>;
  using MessageFn = std::function<void(const PushMessage&)>;
  using TokenFn = std::function<void(const std::string& token)>;
  using RequestFn = std::function<void(const PushRequestResult&)>;
  using HandlerId = uint64_t;

  // --- what the game's client uses (an owner's removal drops its callbacks) --------------
  /// Checks what the service needs; answered in a later frame.
  void checkDependencies(DependencyFn done, const Component* owner = nullptr);
  /// Called once per message, in arrival order. Messages wait for the first handler.
  HandlerId addMessageHandler(MessageFn fn, const Component* owner = nullptr);
  /// Called with the current token in a later frame, then with every new one.
  HandlerId addTokenHandler(TokenFn fn, const Component* owner = nullptr);
  /// No further calls of that handler.
  void removeHandler(HandlerId id);
  void subscribe(const std::string& topic, RequestFn done, const Component* owner = nullptr);
  void requestPermission(RequestFn done, const Component* owner = nullptr);

  // --- the outside side: script, inbox and tests -----------------------------------------
  void deliver(PushMessage m);
  /// Parses and delivers a message; returns the problem (nothing delivered) or empty.
  std::string deliverText(std::string_view json);
  /// Issues a new registration token to every token handler.
  void issueToken(std::string token);
  /// A token from the operating system's random source: nothing the run records predicts it.
  static std::string freshToken();
  const std::string& token() const { return token_; }
  /// Topics subscribed with a completed request.
  const std::set<std::string>& topics() const { return topics_; }
  bool permissionGranted() const { return permission_; }
  /// How requests made from now on end.
  void setRequestOutcome(PushRequestStatus s) { config_.requests = s; }
  size_t queuedMessages() const { return queue_.size(); }
  size_t handlerCount() const { return handlers_.size(); }
  /// The script's "push" command: message JSON | token TEXT.
  std::string runCommand(const std::vector<std::string>& args);

  void pollInput(std::vector<InputEvent>& out) override;
  void beginFrame() override;

 private:
  enum class Kind { Message, Token };
  struct Handler {
    HandlerId id;
    Kind kind;
    MessageFn onMessage;
    TokenFn onToken;
    AliveToken owner;
    bool live() const { return !owner || *owner; }
  };
  void later(std::function<void()> task, const Component* owner);
  PushRequestResult requestResult(const std::string& op) const;
  void scanInbox(std::vector<InputEvent>& out);
  void deliverQueued();
  void removeDelivered(const std::string& file);
  void refuseInboxFile(const std::filesystem::path& f, const std::string& shown, const std::string& problem);
  bool inboxUsable();
  std::filesystem::path claim(const std::filesystem::path& f);
  void recoverClaims();
  bool queued(const std::string& file) const;
  bool anyMessageHandler();
  bool registered(HandlerId id) const;

  Engine& engine_;
  Config config_;
  std::string token_;
  std::vector<Handler> handlers_;
  std::vector<std::function<void()>> tasks_;
  struct Queued {
    PushMessage message;
    std::string file;  // the inbox file, removed once the message was delivered; empty for none
  };
  std::vector<Queued> queue_;
  std::vector<std::pair<std::string, std::string>> fromInbox_;  // message line, file: read, not yet queued
  std::set<std::string> topics_, undeletable_;
  std::filesystem::path claimed_;  // this service's folder of claimed files, in the inbox
  HandlerId nextId_ = 1;
  double nextScan_ = 0;
  bool inboxRefused_ = false, recovered_ = false;
  bool permission_ = false;
};

}  // namespace pd
