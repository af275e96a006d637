/*
 * Decides which web links may be opened and passes those to the opener it was given. The option
 * link is checked once on construction, the stored one whenever communityUrl reads it, and open
 * checks whatever it is handed. Each call to open leaves one trace event with its outcome.
 */
#include "platform/links/links.h"

#include <fmt/format.h>

#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/engine/trace.h"

namespace pd {

bool isWebLink(const std::string& url) {
  auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  size_t colon = url.find("://");
  if (colon == std::string::npos) return false;
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) scheme += lower(url[i]);
  if (scheme != "http" && scheme != "https") return false;
  size_t host = colon + 3;
  if (host >= url.size() || url[host] == '/' || url[host] == '?' || url[host] == '#') return false;
  // Read as unsigned, since bytes from 0x80 up could otherwise be negative and count as control
  // characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

Links::Links(Log& log, Trace& trace, Prefs& prefs, std::string optionUrl, Opener opener)
    : log_(log), trace_(trace), prefs_(prefs), optionUrl_(std::move(optionUrl)), opener_(std::move(opener)) {
  if (!optionUrl_.empty() && !isWebLink(optionUrl_)) {
    log_.warning(
        fmt::format("--community-url '{}' is not an http or https link; it is not used", optionUrl_));
    // Cleared so that communityUrl needs only the empty test to move on to the preferences.
    optionUrl_.clear();
  }
}

std::string Links::communityUrl() const {
  if (!optionUrl_.empty()) return optionUrl_;
  if (prefs_.hasString(kCommunityUrlKey)) {
    std::string stored = prefs_.getString(kCommunityUrlKey);
    if (isWebLink(stored)) return stored;
    log_.warning(fmt::format("The stored {} '{}' is not an http or https link; using {}", kCommunityUrlKey,
                             stored, kDefaultCommunityUrl));
  }
  return kDefaultCommunityUrl;
}

bool Links::open(const std::string& url) {
  if (!isWebLink(url)) {
    log_.warning(fmt::format("Refused to open the link '{}': only http and https links are opened", url));
    trace_.event("link", {{"url", url}, {"opened", false}});
    return false;
  }
  // A null opener skips this step, and the link still counts as opened.
  if (opener_) {
    if (std::string err = opener_(url); !err.empty()) {
      log_.warning(fmt::format("The link {} could not be opened: {}", url, err));
      trace_.event("link", {{"url", url}, {"opened", false}});
      return false;
    }
  }
  ++opened_;
  trace_.event("link", {{"url", url}, {"opened", true}});
  return true;
}

}  // namespace pd
