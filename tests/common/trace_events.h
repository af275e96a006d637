#pragma once
// A trace read as events: each JSON line parsed once and its fields asked for by name. A test
// says which event and which values it means ({"op", "submit"}, {"score", 300}) instead of
// looking for a piece of JSON text, so the order of fields, their spacing or a field added
// beside them changes nothing, and "id":5 no longer matches "id":58.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace pdtest {

using TraceEvent = nlohmann::json;

/// Each line parsed; a line that is not JSON fails the test and matches no fields.
inline std::vector<TraceEvent> parseTrace(const std::vector<std::string>& lines) {
  std::vector<TraceEvent> events;
  events.reserve(lines.size());
  for (const std::string& l : lines) {
    events.push_back(nlohmann::json::parse(l, nullptr, false));
    EXPECT_FALSE(events.back().is_discarded()) << "a trace line that is not JSON: " << l;
  }
  return events;
}

/// The events of a whole trace: a file's text, one JSON object a line.
inline std::vector<TraceEvent> parseTraceText(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    if (end > at) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return parseTrace(lines);
}

/// True when the event has every one of fields, each with an equal value (numbers compare as
/// numbers, so 300 matches 300.0).
inline bool holds(const TraceEvent& event, const nlohmann::json& fields) {
  if (!event.is_object()) return false;
  for (const auto& [name, value] : fields.items()) {
    const auto it = event.find(name);
    if (it == event.end() || *it != value) return false;
  }
  return true;
}

/// The events that hold fields, in trace order.
inline std::vector<TraceEvent> where(const std::vector<TraceEvent>& events, const nlohmann::json& fields) {
  std::vector<TraceEvent> found;
  for (const TraceEvent& e : events)
    if (holds(e, fields)) found.push_back(e);
  return found;
}

/// How many of the lines are events that hold fields.
inline int countWhere(const std::vector<std::string>& lines, const nlohmann::json& fields) {
  int n = 0;
  for (const TraceEvent& e : parseTrace(lines)) n += holds(e, fields);
  return n;
}

}  // namespace pdtest
