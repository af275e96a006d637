#pragma once
// The leaderboard as a page: plain HTML that reads well on a phone, and a little script that
// fetches the leaderboard again every few seconds.
#include <cstdint>
#include <string>
#include <vector>

namespace pd::server {

struct PageRow {
  int rank = 0;
  std::string player;
  int32_t score = 0;
  std::string level, time;
};

/// The whole page with these rows; withPlay adds a link to the browser build.
std::string leaderboardPage(const std::vector<PageRow>& rows, bool withPlay);

/// Text made safe inside HTML.
std::string htmlEscaped(const std::string& text);

}  // namespace pd::server
