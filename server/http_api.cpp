/*
 * Answers the tournament's requests by checking the input, asking the ticket desk and the store,
 * and packing the outcome as a status with JSON or HTML. The handlers know nothing of sockets;
 * mount ties them to routes and turns an exception into a 503. A match passes through in order:
 * postTicket issues and stores a ticket, postEntry takes the recording that carries it, and
 * getEntry reports the entry's state. Request threads share the store, so the handlers hold mutex_
 * while they use it.
 */
#include "server/http_api.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <httplib.h>

#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/tournament/player_name.h"
#include "server/leaderboard_page.h"
#include "server/verify_worker.h"

namespace pd::server {

using json = nlohmann::json;
using Answer = TournamentApi::Answer;

namespace {

Answer error(int status, const std::string& why) {
  return {status, json{{"error", why}}.dump()};
}

Answer ok(int status, const json& j) {
  return {status, j.dump()};
}

// Zero stands for no time and gives an empty text, not the epoch.
std::string utc(int64_t t) {
  return t ? fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", fmt::gmtime(std::time_t(t))) : std::string();
}

// The page's script reads entries, rank, player, score, level and time by name, so renaming one of
// them breaks its refresh.
json leaderboardJson(const std::vector<LeaderboardRow>& rows) {
  json list = json::array();
  for (const LeaderboardRow& r : rows)
    list.push_back({{"rank", r.rank}, {"player", r.player}, {"score", r.score}, {"level", r.level},
                    {"entry", r.entry}, {"time", utc(r.time)}});
  return json{{"entries", list}};
}

}  // namespace

std::string markedPage(const std::string& html) {
  const size_t head = html.find("<head>");
  if (head == std::string::npos) return html;
  // 6 is the length of the tag. Only this exact spelling is found; a page whose tag carries
  // attributes comes back unchanged.
  return html.substr(0, head + 6) + "\n" + kTournamentMark + html.substr(head + 6);
}

TournamentApi::TournamentApi(Store& store, const TicketDesk& tickets, ApiConfig config)
    : store_(store), tickets_(tickets), c_(std::move(config)) {}

Answer TournamentApi::postTicket(const std::string& body) {
  if (body.size() > c_.maxTicketRequestBytes)
    return error(413, fmt::format("a ticket request is at most {} bytes", c_.maxTicketRequestBytes));
  // With false, bad JSON gives a discarded value instead of an exception, which mount would report
  // as a 503 and not as the client's 400.
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return error(400, "the request is not a JSON object");
  if (!j.contains("player") || !j["player"].is_string())
    return error(400, "the request has no \"player\" text");
  const std::string player = j["player"].get<std::string>();
  if (std::string why = playerNameProblem(player); !why.empty()) return error(400, why);
  const int64_t now = unixNow();
  MatchTicket t = tickets_.issue(now, c_.ticketLifetime);
  // mutex_ guards the store, so issuing stays outside it. The ticket is sent only if the store
  // takes it; over the limit it is dropped here.
  std::lock_guard lock(mutex_);
  if (!store_.addTicket({t.nonce, player, t.seed, t.expires, now}, c_.limits))
    return error(429, fmt::format("at most {} tickets a minute for one player", c_.limits.ticketsPerPlayerMinute));
  return ok(201, {{"ticket", ticketText(t)}, {"seed", t.seed}, {"expires", t.expires}, {"player", player}});
}

Answer TournamentApi::postEntry(const std::string& body) {
  if (body.size() > c_.maxRecordingBytes)
    return error(413, fmt::format("a recording is at most {} bytes", c_.maxRecordingBytes));
  // rfind from position 0 can match only at the start, so this is a prefix test that doesn't
  // search through a large body.
  if (body.rfind("# pegdrop recording ", 0) != 0) return error(400, "the body is not a recording");
  auto text = recordedTicket(body);
  if (!text) return error(400, "the recording carries no ticket: a match of the tournament starts with one");
  std::string why;
  const int64_t now = unixNow();
  auto t = tickets_.check(*text, now, why);
  if (!t) return error(400, why);
  // Held across both the lookup and the insert, so that no other handler of this object can change
  // the ticket's record in between.
  std::lock_guard lock(mutex_);
  auto row = store_.ticket(t->nonce);
  if (!row) return error(400, "the ticket was not issued by this tournament");
  int64_t id = 0;
  switch (store_.addEntry(*row, body, now, c_.limits, id)) {
    case AddResult::Added: return ok(202, {{"id", id}, {"status", "pending"}});
    // Answered as a success with an id, so a client that sends again after a lost reply isn't told
    // of a failure.
    case AddResult::AlreadyHeld: return ok(202, {{"id", id}, {"status", "received before"}});
    case AddResult::TicketSpent: return error(409, "the ticket has already been used by a verified entry");
    case AddResult::TicketLimit:
      return error(429, fmt::format("at most {} entries for one ticket", c_.limits.entriesPerTicket));
    case AddResult::PlayerLimit:
      return error(429, fmt::format("at most {} entries a minute for one player", c_.limits.entriesPerPlayerMinute));
  }
  return error(500, "unexpected");
}

Answer TournamentApi::getEntry(const std::string& text) {
  int64_t id = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // The whole text must be used up: "12x" stops at the x and is refused. from_chars accepts a
  // minus sign, hence the test of id. Up to 18 digits always fit in int64_t.
  if (ec != std::errc() || p != text.data() + text.size() || id <= 0 || text.size() > 18)
    return error(400, "an entry id is a positive whole number");
  std::lock_guard lock(mutex_);
  auto e = store_.entry(id);
  if (!e) return error(404, fmt::format("there is no entry {}", id));
  json j = {{"id", e->id}, {"player", e->player}, {"status", entryStateName(e->state)}, {"received", utc(e->received)}};
  // The result fields appear only in this state, so a client has to read status before it looks
  // for a score.
  if (e->state == EntryState::Verified) {
    j["score"] = e->score;
    j["rank"] = e->rank;
    j["players"] = e->players;
    j["level"] = e->level;
  }
  if (e->state == EntryState::Refused) j["reason"] = e->reason;
  if (e->state != EntryState::Pending) j["decided"] = utc(e->decided);
  return ok(200, j);
}

Answer TournamentApi::getLeaderboard() {
  std::lock_guard lock(mutex_);
  return ok(200, leaderboardJson(store_.leaderboard(c_.leaderboardSize)));
}

Answer TournamentApi::getPage() {
  std::vector<LeaderboardRow> rows;
  {
    // The lock covers just the query. Escaping and building the page come after its release, so a
    // page view doesn't hold up other requests for longer than it must.
    std::lock_guard lock(mutex_);
    rows = store_.leaderboard(c_.leaderboardSize);
  }
  std::vector<PageRow> page;
  for (const LeaderboardRow& r : rows) page.push_back({r.rank, r.player, r.score, r.level, utc(r.time)});
  return {200, leaderboardPage(page, !c_.webDir.empty() && std::filesystem::is_directory(c_.webDir)),
          "text/html; charset=utf-8"};
}

void TournamentApi::mount(httplib::Server& http) {
  auto send = [](httplib::Response& res, const Answer& a) {
    res.status = a.status;
    res.set_content(a.body, a.type.c_str());
  };
  // A database fault is the server's, never the client's.
  auto guarded = [send](auto handler) {
    // handler is copied into the route, but the handlers below capture this, so the TournamentApi
    // must outlive the server's use of its routes.
    return [send, handler](const httplib::Request& req, httplib::Response& res) {
      try {
        send(res, handler(req));
      } catch (const std::exception& e) {
        // The details go to the server's error output; the client gets a fixed text without them.
        std::fprintf(stderr, "pegdrop-server: %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
        send(res, error(503, "the tournament's store is unavailable; try again"));
      }
    };
  };
  http.Post("/api/tickets", guarded([this](const httplib::Request& r) { return postTicket(r.body); }));
  http.Post("/api/entries", guarded([this](const httplib::Request& r) { return postEntry(r.body); }));
  // The pattern takes any single path segment, so /api/entries/abc reaches getEntry and gets its
  // 400 instead of a 404.
  http.Get(R"(/api/entries/([^/]+))",
           guarded([this](const httplib::Request& r) { return getEntry(r.matches[1].str()); }));
  http.Get("/api/leaderboard", guarded([this](const httplib::Request&) { return getLeaderboard(); }));
  http.Get("/", guarded([this](const httplib::Request&) { return getPage(); }));
  if (!c_.webDir.empty() && std::filesystem::is_directory(c_.webDir)) {
    http.set_mount_point("/play", c_.webDir);
    // Without the final slash the page's relative links would resolve against / and not against
    // /play/.
    http.Get("/play", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/play/"); });
    // The game's page learns that this server is its tournament.
    http.set_file_request_handler([](const httplib::Request&, httplib::Response& res) {
      // A prefix test, because the type may carry a charset after it.
      if (res.get_header_value("Content-Type").rfind("text/html", 0) == 0) res.body = markedPage(res.body);
    });
  }
  // A page from another origin (?tournament=http://HOST:PORT) may use the API: it holds nothing
  // that a browser's credentials would open.
  http.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
  // Browsers ask with OPTIONS before they send JSON to another origin. They may keep this answer
  // for 600 seconds.
  http.Options(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST");
    res.set_header("Access-Control-Allow-Headers", "Content-Type");
    res.set_header("Access-Control-Max-Age", "600");
  });
  // One byte more than a recording may have: a body of just that size still reaches postEntry,
  // whose 413 names the limit. Larger ones are turned away by the library and get their text from
  // the error handler.
  http.set_payload_max_length(c_.maxRecordingBytes + 1);
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // An answer that has a body, such as one made by error(), keeps it; the rest of this fills in
    // the library's own refusals.
    if (!res.body.empty()) return;
    const char* why = res.status == 413 ? "the request is too large" :
                      res.status == 404 ? "there is nothing here" : "the request is refused";
    res.set_content(json{{"error", why}}.dump(), "application/json");
  });
}

}  // namespace pd::server
