// Any text that arrives as a push message: a message whose one-line form (the input journal's)
// reads back to the same message, or a problem in words. Never a crash, never an exception.
#include <cstdint>
#include <string_view>

#include "platform/push/message.h"

namespace {
bool same(const pd::PushMessage& a, const pd::PushMessage& b) {
  const bool notes = a.notification.has_value() == b.notification.has_value() &&
                     (!a.notification || (a.notification->title == b.notification->title &&
                                          a.notification->body == b.notification->body &&
                                          a.notification->channelId == b.notification->channelId));
  return notes && a.from == b.from && a.link == b.link && a.data == b.data;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = pd::parsePushMessage(text);
  auto* m = std::get_if<pd::PushMessage>(&parsed);
  if (!m) return 0;
  const std::string line = pd::oneLineMessageText(text);
  if (line.find('\n') != std::string::npos) __builtin_trap();
  auto again = pd::parsePushMessage(line);
  auto* m2 = std::get_if<pd::PushMessage>(&again);
  if (!m2 || !same(*m, *m2)) __builtin_trap();
  return 0;
}
