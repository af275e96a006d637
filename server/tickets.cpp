/*
 * Issues and checks match tickets, finds the ticket line in a recording and loads the tournament
 * key. Signing, parsing and the key file's format are left to the platform's ticket functions; the
 * code here adds the expiry time and the words that explain a failure.
 */
#include "server/tickets.h"

#include <fmt/format.h>

#include <filesystem>

#include "platform/tournament/match_random.h"
#include "platform/tournament/ticket_key_file.h"

namespace pd::server {

MatchTicket TicketDesk::issue(int64_t now, int64_t lifetime) const {
  return issueTicket(key_, freshRunSeed(), now + lifetime);
}

std::optional<MatchTicket> TicketDesk::check(std::string_view text, int64_t now, std::string& why) const {
  MatchTicket t;
  if (auto problem = parseTicket(text, t)) {
    why = "the ticket is malformed: " + *problem;
    return std::nullopt;
  }
  // Only a ticket that parsed gets here, and t is handed out only after both steps pass.
  if (TicketCheck c = checkTicket(t, key_, now); !c) {
    why = "the ticket does not count: " + c.reason;
    return std::nullopt;
  }
  return t;
}

std::optional<std::string> recordedTicket(std::string_view recording) {
  constexpr std::string_view kLine = "# ticket ";
  size_t pos = 0;
  while (pos < recording.size()) {
    size_t end = recording.find('\n', pos);
    if (end == std::string_view::npos) end = recording.size();
    std::string_view line = recording.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Searching back from position 0 makes this a prefix test; the first such line wins.
    if (line.rfind(kLine, 0) == 0) return std::string(line.substr(kLine.size()));
    pos = end + 1;
  }
  return std::nullopt;
}

std::string loadTournamentKey(const std::string& path, bool mayMake, TicketKey& key) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present and no key is made
  // in its place.
  if (mayMake && !std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
    if (std::string problem = makeTicketKeyFile(path); !problem.empty())
      return fmt::format("key file {}: {}", path, problem);
  if (std::string problem = key.load(path); !problem.empty()) return fmt::format("key file {}: {}", path, problem);
  return {};
}

}  // namespace pd::server
