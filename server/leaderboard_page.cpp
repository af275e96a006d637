/*
 * Renders the leaderboard as one HTML page with its style and script inside. The rows are written
 * out on the server, so the page is complete at once; the script then fetches the JSON board again
 * and again and replaces them. The columns and the time format are therefore laid out twice, in
 * leaderboardPage and in kScript, and have to be changed together.
 */
#include "server/leaderboard_page.h"

#include <fmt/format.h>

namespace pd::server {

namespace {

// Appended as it stands, not passed through fmt::format, which would take the braces of the CSS
// for fields.
constexpr const char* kHead = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>pegdrop tournament</title>
<style>
body { font-family: sans-serif; margin: 0 auto; max-width: 40em; padding: 0.5em; background: #10162b; color: #f4f1e8; }
h1 { font-size: 1.4em; }
table { width: 100%; border-collapse: collapse; }
th, td { padding: 0.4em 0.3em; text-align: left; border-bottom: 1px solid #2d3658; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
a { color: #ffb347; }
#updated { color: #9aa3c7; font-size: 0.85em; }
</style></head><body>
<h1>pegdrop tournament</h1>
)";

// The old rows go only after the new board has been parsed, so a failed fetch leaves the table as
// it was. textContent shows a name as plain text, which does for the live rows what htmlEscaped
// does for the first ones.
constexpr const char* kScript = R"(<script>
function cell(tr, text, cls) { const td = document.createElement('td'); td.textContent = text; if (cls) td.className = cls; tr.appendChild(td); }
async function refresh() {
  try {
    const r = await fetch('/api/leaderboard', {cache: 'no-store'});
    if (!r.ok) return;
    const board = await r.json();
    const body = document.getElementById('rows');
    body.replaceChildren();
    for (const e of board.entries) {
      const tr = document.createElement('tr');
      cell(tr, e.rank, 'n'); cell(tr, e.player); cell(tr, e.score, 'n'); cell(tr, e.level); cell(tr, e.time.replace('T', ' ').replace('Z', ''));
      body.appendChild(tr);
    }
    document.getElementById('empty').hidden = board.entries.length > 0;
    document.getElementById('updated').textContent = 'updated ' + new Date().toLocaleTimeString();
  } catch (e) {}
}
setInterval(refresh, 3000);
</script>
)";

}  // namespace

// Works in a single pass, so the & of an added entity isn't escaped again: "a < b" becomes "a &lt;
// b". Bytes of multi-byte characters pass through unchanged.
std::string htmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string leaderboardPage(const std::vector<PageRow>& rows, bool withPlay) {
  std::string html = kHead;
  if (withPlay) html += "<p><a href=\"/play/\">Play in the browser</a></p>\n";
  html += "<table><thead><tr><th>#</th><th>Player</th><th>Score</th><th>Level</th><th>Time (UTC)</th></tr></thead>\n"
          "<tbody id=\"rows\">\n";
  for (const PageRow& r : rows) {
    std::string time = r.time;
    // Puts a space for the T between date and time and drops the final Z, as the script does. An
    // empty time stays empty.
    if (auto t = time.find('T'); t != std::string::npos) time[t] = ' ';
    if (!time.empty() && time.back() == 'Z') time.pop_back();
    html += fmt::format("<tr><td class=\"n\">{}</td><td>{}</td><td class=\"n\">{}</td><td>{}</td><td>{}</td></tr>\n",
                        r.rank, htmlEscaped(r.player), r.score, htmlEscaped(r.level), htmlEscaped(time));
  }
  // The paragraph is written even when hidden, because the script looks it up by id to show or
  // hide it.
  html += fmt::format("</tbody></table>\n<p id=\"empty\"{}>No verified entries yet.</p>\n<p id=\"updated\"></p>\n",
                      rows.empty() ? "" : " hidden");
  html += kScript;
  html += "</body></html>\n";
  return html;
}

}  // namespace pd::server
