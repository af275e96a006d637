/*
 * Turns JSON text into a PushMessage, or into a sentence that says what is wrong. Parsing comes
 * first, then each known field is checked by the helpers, which throw Bad with the field's full
 * path; parsePushMessage catches it and returns the text. Unknown fields are ignored.
 */
#include "platform/push/message.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace pd {

namespace {

using Json = nlohmann::ordered_json;

struct Bad {
  std::string what;
};

// Callers check with member() first, since at() throws on a missing key. A title of 5 gives:
// "notification.title" must be a text.
std::string text(const Json& j, const char* key, const std::string& where) {
  const Json& v = j.at(key);
  if (!v.is_string()) throw Bad{fmt::format("\"{}{}\" must be a text", where, key)};
  return v.get<std::string>();
}

const Json* member(const Json& j, const char* key) {
  // A null value counts as absent, so "link": null leaves the link unset and is no error.
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

void needObject(const Json& j, const std::string& name) {
  if (!j.is_object()) throw Bad{fmt::format("\"{}\" must be an object", name)};
}

}  // namespace

std::variant<PushMessage, std::string> parsePushMessage(std::string_view input) {
  Json j;
  try {
    j = Json::parse(input);
  } catch (const Json::exception& e) {
    // Syntax and range errors alike (a number such as 1e400 is out of range, not malformed).
    // Drop the library's "[json.exception...] " tag; the rest says where and what.
    std::string msg = e.what();
    if (auto close = msg.find("] "); msg.starts_with("[") && close != std::string::npos)
      msg.erase(0, close + 2);
    return fmt::format("not valid JSON: {}", msg);
  } catch (const std::exception& e) {
    return fmt::format("cannot be read: {}", e.what());
  }
  try {
    if (!j.is_object()) throw Bad{"the message must be a JSON object"};
    PushMessage m;
    if (const Json* n = member(j, "notification")) {
      needObject(*n, "notification");
      PushNotification note;
      if (member(*n, "title")) note.title = text(*n, "title", "notification.");
      if (member(*n, "body")) note.body = text(*n, "body", "notification.");
      if (const Json* sys = member(*n, "android")) {
        needObject(*sys, "notification.android");
        // An "android" object without a channel_id still sets channelId, to an empty text, so that
        // its presence can be told from its absence.
        note.channelId = member(*sys, "channel_id") ? text(*sys, "channel_id", "notification.android.") : "";
      }
      m.notification = std::move(note);
    }
    if (member(j, "from")) m.from = text(j, "from", "");
    if (member(j, "link")) m.link = text(j, "link", "");
    if (const Json* d = member(j, "data")) {
      needObject(*d, "data");
      // Json is the ordered kind, which is what keeps the entries in the order of the text.
      for (auto& [k, v] : d->items()) {
        if (!v.is_string()) throw Bad{fmt::format("\"data.{}\" must be a text", k)};
        m.data.emplace_back(k, v.get<std::string>());
      }
    }
    return m;
  } catch (const Bad& b) {
    return b.what;
  } catch (const std::exception& e) {
    return fmt::format("cannot be read: {}", e.what());
  }
}

std::string oneLineMessageText(std::string_view text) {
  // dump() without an indent adds no line breaks and writes those inside strings as \n. Text that
  // does not parse throws here, so it must have passed parsePushMessage before.
  return Json::parse(text).dump();
}

}  // namespace pd
