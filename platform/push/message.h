#pragma once
// A push message and its text form, shared by the script and the inbox folder:
//
//   {"notification": {"title": "Hi", "body": "There", "android": {"channel_id": "news"}},
//    "from": "sender-id", "link": "https://example.org/x", "data": {"a": "1", "b": "2"}}
//
// Every field is optional; the entries of "data" keep the order in which they stand.
// The "android" object holds the device system's notification parameters.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pd {

struct PushNotification {
  std::string title, body;
  std::optional<std::string> channelId;  // present when the system's parameters are given
};

struct PushMessage {
  std::optional<PushNotification> notification;
  std::string from;                 // sender id; empty when absent
  std::optional<std::string> link;  // written out in full
  std::vector<std::pair<std::string, std::string>> data;
};

/// Parses a message. On a problem returns its description (which field, what is wrong), and
/// nothing of the message is kept; it never throws, whatever the text.
std::variant<PushMessage, std::string> parsePushMessage(std::string_view text);

/// A message's text that parses, as one line that parses to the same message.
std::string oneLineMessageText(std::string_view text);

}  // namespace pd
