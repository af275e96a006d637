#include "platform/push/push.h"

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <random>

#include "platform/engine/engine.h"
#include "platform/engine/file_read.h"
#include "platform/engine/processes.h"
#include "platform/engine/script_commands.h"

namespace fs = std::filesystem;

namespace pd {

const char* pushRequestStatusName(PushRequestStatus s) {
  switch (s) {
    case PushRequestStatus::Completed:
      return "complete";
    case PushRequestStatus::Canceled:
      return "cancel";
    case PushRequestStatus::Faulted:
      return "fail";
  }
  return "?";
}

std::vector<PushError> flattenErrors(const std::vector<PushError>& errors) {
  std::vector<PushError> out;
  for (const PushError& e : errors) {
    if (e.inner.empty()) {
      out.push_back(e);
    } else {
      auto more = flattenErrors(e.inner);
      out.insert(out.end(), more.begin(), more.end());
    }
  }
  return out;
}

std::string PushService::freshToken() {
  unsigned char bytes[16];
  // getentropy is in every C library the game is built with (getrandom is not).
  if (::getentropy(bytes, sizeof bytes) != 0) {
    // Kernels without getrandom: the library's own device, still not the run's seed.
    std::random_device rd;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(rd());
  }
  std::string token;
  for (unsigned char b : bytes) token += fmt::format("{:02x}", b);
  return token;
}

PushService::PushService(Engine& engine, Config config)
    : engine_(engine), config_(std::move(config)), token_(freshToken()) {
  if (!config_.inbox.empty() && inboxUsable()) {
    // Made up front, so the player finds where to drop messages.
    std::error_code ec;
    fs::create_directories(config_.inbox, ec);
    if (ec)
      engine_.log().warning(
          fmt::format("The push inbox {} cannot be created: {}", config_.inbox, ec.message()));
  }
  engine_.addSystem(this);
  engine_.automation().set(command::kPush,
                           [this](const std::vector<std::string>& args) { return runCommand(args); });
}

PushService::~PushService() {
  engine_.automation().clear(command::kPush);
  engine_.removeSystem(this);
  // Only when empty: what was claimed and not delivered waits there for the next game.
  std::error_code ec;
  if (!claimed_.empty()) fs::remove(claimed_, ec);
}

void PushService::later(std::function<void()> task, const Component* owner) {
  AliveToken alive = owner ? owner->aliveToken() : nullptr;
  tasks_.push_back([alive, task = std::move(task)] {
    if (!alive || *alive) task();
  });
}

void PushService::checkDependencies(DependencyFn done, const Component* owner) {
  PushDependencyStatus s = config_.dependencies;
  later(
      [this, s, done = std::move(done)] {
        engine_.trace().event("push", {{"op", "check"}, {"status", s.status}});
        done(s);
      },
      owner);
}

PushService::HandlerId PushService::addMessageHandler(MessageFn fn, const Component* owner) {
  HandlerId id = nextId_++;
  handlers_.push_back({id, Kind::Message, std::move(fn), {}, owner ? owner->aliveToken() : nullptr});
  return id;
}

PushService::HandlerId PushService::addTokenHandler(TokenFn fn, const Component* owner) {
  HandlerId id = nextId_++;
  handlers_.push_back({id, Kind::Token, {}, std::move(fn), owner ? owner->aliveToken() : nullptr});
  // A handler that comes late still learns the token issued at start.
  tasks_.push_back([this, id] {
    for (Handler& h : handlers_)
      if (h.id == id && h.live()) h.onToken(token_);
  });
  return id;
}

void PushService::removeHandler(HandlerId id) {
  std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

PushRequestResult PushService::requestResult(const std::string& op) const {
  PushRequestResult r;
  if (!config_.dependencies.available) {
    r.status = PushRequestStatus::Faulted;
    r.errors.push_back({fmt::format("{}: the push service is not available on this device", op),
                        config_.dependencies.status,
                        {}});
    return r;
  }
  r.status = config_.requests;
  if (r.status == PushRequestStatus::Faulted) {
    // One group, as the service reports several causes at once.
    r.errors.push_back(
        {"One or more errors occurred.",
         "",
         {{fmt::format("{}: the local push service refused the request", op), "RequestRefused", {}},
          {"the connection to the local push service was reset", "", {}}}});
  }
  return r;
}

void PushService::subscribe(const std::string& topic, RequestFn done, const Component* owner) {
  PushRequestResult r = requestResult(fmt::format("subscribing to the topic {}", topic));
  later(
      [this, topic, r, done = std::move(done)] {
        if (r.status == PushRequestStatus::Completed) topics_.insert(topic);
        engine_.trace().event(
            "push", {{"op", "subscribe"}, {"topic", topic}, {"status", pushRequestStatusName(r.status)}});
        done(r);
      },
      owner);
}

void PushService::requestPermission(RequestFn done, const Component* owner) {
  PushRequestResult r = requestResult("asking for the notification permission");
  later(
      [this, r, done = std::move(done)] {
        if (r.status == PushRequestStatus::Completed) permission_ = true;
        engine_.trace().event("push", {{"op", "permission"}, {"status", pushRequestStatusName(r.status)}});
        done(r);
      },
      owner);
}

void PushService::deliver(PushMessage m) {
  if (queue_.size() >= kMaxQueued) {
    engine_.log().warning("Push messages are not being handled; dropped the oldest waiting message");
    queue_.erase(queue_.begin());
  }
  queue_.push_back({std::move(m), {}});
}

std::string PushService::deliverText(std::string_view json) {
  auto parsed = parsePushMessage(json);
  if (auto* err = std::get_if<std::string>(&parsed)) return *err;
  deliver(std::move(std::get<PushMessage>(parsed)));
  // The inbox's messages come back through here in the order they were read.
  if (!fromInbox_.empty() && fromInbox_.front().first == json) {
    queue_.back().file = std::move(fromInbox_.front().second);
    fromInbox_.erase(fromInbox_.begin());
  }
  return {};
}

void PushService::issueToken(std::string token) {
  token_ = std::move(token);
  tasks_.push_back([this] {
    engine_.trace().event("push", {{"op", "token"}});
    for (const Handler& h : std::vector<Handler>(handlers_))
      if (h.kind == Kind::Token && h.live() && registered(h.id)) h.onToken(token_);
  });
}

std::string PushService::runCommand(const std::vector<std::string>& args) {
  if (args.size() != 2) return "push takes message JSON or token TEXT";
  if (args[0] == "message") {
    std::string err = deliverText(args[1]);
    return err.empty() ? err : fmt::format("the message was refused: {}", err);
  }
  if (args[0] == "token") {
    if (args[1].empty()) return "push token needs a TEXT";
    issueToken(args[1]);
    return {};
  }
  return fmt::format("'{}' is not message or token", args[0]);
}

// A handler removed by an earlier handler of the same delivery is not called any more.
bool PushService::registered(HandlerId id) const {
  return std::any_of(handlers_.begin(), handlers_.end(), [id](const Handler& h) { return h.id == id; });
}

bool PushService::anyMessageHandler() {
  std::erase_if(handlers_, [](const Handler& h) { return !h.live(); });
  return std::any_of(handlers_.begin(), handlers_.end(),
                     [](const Handler& h) { return h.kind == Kind::Message; });
}

bool PushService::queued(const std::string& file) const {
  return std::any_of(queue_.begin(), queue_.end(), [&](const Queued& q) { return q.file == file; });
}

namespace {
constexpr std::string_view kClaimPrefix = ".claimed-";

// The files of a folder, sorted by name.
std::vector<fs::path> filesOf(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    out.push_back(it->path());
  std::sort(out.begin(), out.end());
  return out;
}

// A name in dir for a file named like f that is not taken yet.
fs::path freeName(const fs::path& dir, const fs::path& f) {
  std::error_code ec;
  fs::path target = dir / f.filename();
  for (int n = 1; fs::exists(fs::symlink_status(target, ec)) && n < 1000; ++n)
    target = dir / fmt::format("{}-{}{}", f.stem().string(), n, f.extension().string());
  return target;
}
}  // namespace

// An inbox that is itself a link would let whoever made the link hand over, and have the game
// delete, the *.json files of any folder of the player's.
bool PushService::inboxUsable() {
  if (inboxRefused_) return false;
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(config_.inbox, ec))) return true;
  inboxRefused_ = true;
  engine_.log().warning(fmt::format("The push inbox {} is a link; it is not read", config_.inbox));
  return false;
}

// Takes f into this service's own folder; empty when another game took it first.
fs::path PushService::claim(const fs::path& f) {
  std::error_code ec;
  if (claimed_.empty())  // named by the process, which tells a killed game's, and a random part of its own
    claimed_ = fs::path(config_.inbox) /
               fmt::format("{}{}-{}", kClaimPrefix, processId(), freshToken().substr(0, 8));
  fs::create_directory(claimed_, ec);
  const fs::path target = freeName(claimed_, f);
  fs::rename(f, target, ec);
  return ec ? fs::path() : target;
}

// The claimed files of games that were killed: taken over, to be delivered here.
void PushService::recoverClaims() {
  for (const fs::path& dir : filesOf(config_.inbox)) {
    const std::string name = dir.filename().string();
    if (!name.starts_with(kClaimPrefix) || dir == claimed_) continue;
    long pid = 0;
    const char* digits = name.data() + kClaimPrefix.size();
    std::from_chars(digits, name.data() + name.size(), pid);
    std::error_code ec;
    if (!processGone(pid) || fs::is_symlink(fs::symlink_status(dir, ec)) || !fs::is_directory(dir, ec))
      continue;
    for (const fs::path& f : filesOf(dir)) claim(f);
    fs::remove(dir, ec);
  }
}

void PushService::scanInbox(std::vector<InputEvent>& out) {
  // The last look's messages have all been through the frame's commands by now.
  fromInbox_.clear();
  std::error_code ec;
  if (!inboxUsable() || !fs::is_directory(config_.inbox, ec)) return;
  if (!recovered_) recoverClaims();
  recovered_ = true;
  // First what this service claimed and has not delivered, then the inbox's new files.
  std::vector<std::pair<fs::path, std::string>> files;  // claimed file, name shown
  if (!claimed_.empty())
    for (const fs::path& f : filesOf(claimed_))
      if (!undeletable_.count(f.string()) && !queued(f.string())) files.push_back({f, f.string()});
  for (const fs::path& p : filesOf(config_.inbox)) {
    if (files.size() >= kMaxInboxBatch) break;
    // A hidden name is a file still being written; a link could reach any file of the player.
    if (p.extension() != ".json" || p.filename().string().starts_with(".")) continue;
    auto st = fs::symlink_status(p, ec);
    if (ec || st.type() != fs::file_type::regular) continue;
    // Claimed before it is read: a file renamed onto the same name later is another message.
    if (fs::path c = claim(p); !c.empty()) files.push_back({c, p.string()});
  }
  if (files.size() > kMaxInboxBatch) files.resize(kMaxInboxBatch);
  for (const auto& [f, shown] : files) {
    // Another name of the same file could be any file of the player's, which delivery deletes.
    if (fs::hard_link_count(f, ec) > 1) {
      refuseInboxFile(f, shown, "it is a hard link of another file");
      continue;
    }
    FileText read = readRegularFile(f.string(), kMaxMessageBytes, /*followLinks=*/false);
    if (!read.text) {
      refuseInboxFile(f, shown, fmt::format("it {}", read.problem));
      continue;
    }
    if (auto parsed = parsePushMessage(*read.text); auto* err = std::get_if<std::string>(&parsed)) {
      refuseInboxFile(f, shown, *err);
      continue;
    }
    // Delivered as the frame's input, on one line, so the input journal holds it; the file
    // goes only once the message has reached a handler.
    std::string line = oneLineMessageText(*read.text);
    out.push_back(InputEvent::command(command::kPush, {"message", line}));
    fromInbox_.push_back({std::move(line), f.string()});
  }
}

void PushService::refuseInboxFile(const fs::path& f, const std::string& name, const std::string& problem) {
  std::error_code ec;
  fs::path aside = fs::path(config_.inbox) / "rejected";
  fs::create_directories(aside, ec);
  const fs::path target = freeName(aside, f);
  fs::rename(f, target, ec);
  if (ec) {
    undeletable_.insert(f.string());
    engine_.log().warning(fmt::format("Push inbox file {} was refused ({}) and cannot be moved aside: {}",
                                      name, problem, ec.message()));
  } else {
    engine_.log().warning(
        fmt::format("Push inbox file {} was refused ({}); moved it to {}", name, problem, target.string()));
  }
}

void PushService::removeDelivered(const std::string& file) {
  std::error_code ec;
  if (!fs::remove(file, ec)) {
    // Delivered all the same; never deliver it twice.
    undeletable_.insert(file);
    engine_.log().warning(fmt::format("Push inbox file {} was delivered but cannot be removed: {}", file,
                                      ec ? ec.message() : "it is gone"));
  }
}

void PushService::deliverQueued() {
  if (queue_.empty() || !anyMessageHandler()) return;
  std::vector<Queued> batch = std::move(queue_);
  queue_.clear();
  for (size_t i = 0; i < batch.size(); ++i) {
    if (!anyMessageHandler()) {
      // The last handler went away during this delivery: the rest waits for the next one.
      queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin() + long(i)),
                    std::make_move_iterator(batch.end()));
      return;
    }
    engine_.trace().event("push", {{"op", "message"}});
    for (const Handler& h : std::vector<Handler>(handlers_))
      if (h.kind == Kind::Message && h.live() && registered(h.id)) h.onMessage(batch[i].message);
    // Only now: a message read from the inbox but never handed over stays in the folder.
    if (!batch[i].file.empty()) removeDelivered(batch[i].file);
  }
}

void PushService::beginFrame() {
  // Answers asked for before this frame; anything asked for now is answered in the next one.
  std::vector<std::function<void()>> tasks = std::move(tasks_);
  tasks_.clear();
  for (auto& t : tasks) t();
  deliverQueued();
}

void PushService::pollInput(std::vector<InputEvent>& out) {
  if (config_.inbox.empty() || engine_.time().realtime() + 1e-9 < nextScan_) return;
  nextScan_ = engine_.time().realtime() + kInboxInterval;
  // Files wait in the folder until somebody listens.
  if (anyMessageHandler()) scanInbox(out);
}

}  // namespace pd
