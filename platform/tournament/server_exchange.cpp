#include "platform/tournament/server_exchange.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace pd {

namespace {

using json = nlohmann::json;

// Only an object is an answer of the API; anything else reads as nothing.
json objectOf(const ServerReply& r) {
  json j = json::parse(r.body, nullptr, false);
  return j.is_object() ? j : json();
}

std::optional<std::string> textField(const json& j, const char* name) {
  if (!j.is_object() || !j.contains(name) || !j[name].is_string()) return std::nullopt;
  return j[name].get<std::string>();
}

std::optional<int64_t> wholeField(const json& j, const char* name, int64_t lo, int64_t hi) {
  if (!j.is_object() || !j.contains(name) || !j[name].is_number_integer()) return std::nullopt;
  // A number past int64 reads as an unsigned one; either way it is out of range here.
  if (j[name].is_number_unsigned() && j[name].get<uint64_t>() > uint64_t(hi)) return std::nullopt;
  const int64_t v = j[name].get<int64_t>();
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

// One line each, and short: a reason is shown on a panel and becomes one line of a recording.
std::string oneLine(std::string text) {
  constexpr size_t kMaxReason = 300;
  if (text.size() > kMaxReason) text = text.substr(0, kMaxReason) + "...";
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return text;
}

std::string unreadable(const std::string& what) {
  return fmt::format("the tournament server's answer is unreadable ({})", what);
}

}  // namespace

ServerRequest ticketRequest(const std::string& player) {
  return {"POST", "/api/tickets", json{{"player", player}}.dump(), "application/json"};
}

ServerRequest entryRequest(const std::string& recording) {
  return {"POST", "/api/entries", recording, "text/plain"};
}

ServerRequest verdictRequest(int64_t entry) {
  return {"GET", fmt::format("/api/entries/{}", entry), {}, {}};
}

std::string replyProblem(const ServerReply& r) {
  if (!r.answered)
    return oneLine(fmt::format("the tournament server cannot be reached ({})",
                               r.failure.empty() ? "no answer" : r.failure));
  if (auto why = textField(objectOf(r), "error"); why && !why->empty())
    return oneLine(fmt::format("the tournament server refused it: {}", *why));
  return fmt::format("the tournament server answered {}", r.status);
}

PlatformAnswer ticketAnswer(const ServerReply& r) {
  if (!r.answered || r.status != 201) return {"ticket-refused", replyProblem(r)};
  auto ticket = textField(objectOf(r), "ticket");
  // The ticket's own reader checks the rest; a line break would end its line of the recording.
  if (!ticket || ticket->empty() || ticket->find_first_of("\r\n") != std::string::npos)
    return {"ticket-refused", unreadable("no ticket in it")};
  return {"ticket", *ticket};
}

EntryReceipt entryReceipt(const ServerReply& r) {
  if (r.answered && r.status == 202) {
    if (auto id = wholeField(objectOf(r), "id", 1, std::numeric_limits<int64_t>::max()))
      return {*id, {}, false};
    // The server may hold it: sent again, it is the same entry, never a second one.
    return {0, unreadable("no entry id in it"), true};
  }
  // A 4xx is the server's verdict on this very recording, which sending again cannot change;
  // too many requests and everything else may pass later.
  const bool final = r.answered && r.status >= 400 && r.status < 500 && r.status != 429;
  return {0, replyProblem(r), !final};
}

EntryVerdict entryVerdict(const ServerReply& r) {
  if (!r.answered || r.status != 200) return {};
  const json j = objectOf(r);
  const auto status = textField(j, "status");
  if (status == "verified") {
    const auto score =
        wholeField(j, "score", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    const auto players = wholeField(j, "players", 0, std::numeric_limits<int32_t>::max());
    const auto rank = wholeField(j, "rank", 0, players.value_or(0));
    if (!score || !players || !rank)
      return {true, {"refused", unreadable("a verdict without its score and rank")}};
    return {true, {"verified", fmt::format("{} {} {}", *score, *rank, *players)}};
  }
  if (status == "refused") {
    const auto reason = textField(j, "reason");
    return {true,
            {"refused", oneLine(reason && !reason->empty() ? *reason : std::string("no reason given"))}};
  }
  if (status == "pending") return {};
  return {true, {"refused", unreadable("no verdict in it")}};
}

}  // namespace pd
