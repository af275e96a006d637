#pragma once
// The tournament's HTTP interface:
//   POST /api/tickets       {"player": NAME}          -> 201 a signed ticket for one match
//   POST /api/entries       a recording (text)        -> 202 {"id": N}, queued and committed
//   GET  /api/entries/N                               -> pending, verified (score, rank) or refused (reason)
//   GET  /api/leaderboard                             -> the best verified entry of each player, ranked
//   GET  /                                            -> the leaderboard as a page that keeps itself fresh
//   GET  /play/...                                    -> the browser build, when it has been built, its
//                                                        page marked so that it plays this tournament
// Bad input gets a 4xx with {"error": "..."} saying what is wrong; nothing of a request reaches
// SQL text or a command line.
#include <cstdint>
#include <mutex>
#include <string>

#include "server/store.h"
#include "server/tickets.h"

namespace httplib {
class Server;
}

namespace pd::server {

struct ApiConfig {
  Limits limits;
  int64_t ticketLifetime = 30 * 60;        // seconds from issue to the entry's arrival
  size_t maxRecordingBytes = 2 << 20;      // a match's recording is a few hundred kilobytes
  size_t maxTicketRequestBytes = 1024;
  int leaderboardSize = 100;
  std::string webDir;                      // served at /play/ when it exists
};

class TournamentApi {
 public:
  TournamentApi(Store& store, const TicketDesk& tickets, ApiConfig config);
  /// Adds the routes to the server.
  void mount(httplib::Server& http);

  // The handlers, callable without a socket: status code and body.
  struct Answer {
    int status = 200;
    std::string body;
    std::string type = "application/json";
  };
  Answer postTicket(const std::string& body);
  Answer postEntry(const std::string& body);
  Answer getEntry(const std::string& id);
  Answer getLeaderboard();
  Answer getPage();

 private:
  Store& store_;
  const TicketDesk& tickets_;
  ApiConfig c_;
  std::mutex mutex_;  // one connection for every request thread
};

/// The mark the game's page looks for: the server that served it is its tournament.
inline constexpr const char* kTournamentMark = R"(<meta name="pegdrop-tournament" content="same-origin">)";
/// A page of the browser build as this server serves it: marked in its head.
std::string markedPage(const std::string& html);

}  // namespace pd::server
