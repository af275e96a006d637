#pragma once
// The browser build's command line: the page's address parameters (?seed=N&bot=1) as options,
// with what a page always runs with (a recording of the run, push messaging unavailable). A page
// that a tournament server served plays against that server unless a parameter says otherwise.
#include <string>
#include <string_view>
#include <vector>

namespace pd {

/// Where a page's run records itself (in the page's own memory, offered as a download).
inline constexpr const char* kPageRecordingPath = "/tmp/pegdrop-run.txt";
/// The status push messaging reports in a page, which has no push service.
inline constexpr const char* kPagePushStatus = "UnavailableInBrowser";

struct PageArguments {
  std::vector<std::string> args;      // for parseOptions, without the program name
  std::vector<std::string> problems;  // each names the parameter; any problem stops the start
  std::vector<std::string> unknown;   // parameters the game does not read, left alone
};

/// The longest player name a page passes on (the server's own limit).
inline constexpr size_t kMaxPlayerName = 32;

/// Reads a query ("seed=5&bot=1", without its "?"): seed is a whole number, bot is 1 or 0 (or
/// given without a value), tournament is http://HOST:PORT or off, player is a name; each at most
/// once. servingTournament: the address of the tournament server that served the page, if any.
PageArguments pageArguments(std::string_view query, const std::string& servingTournament = {});

}  // namespace pd
