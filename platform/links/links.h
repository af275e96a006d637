#pragma once
// Web links, opened with the system's handler (the player's browser). Only http and https
// links are opened; anything else is refused with a log line naming it. Reach it with
// engine.service<pd::Links>(). Trace: event "link" with url and opened.
#include <functional>
#include <string>

namespace pd {

class Log;
class Prefs;
class Trace;

/// True for an http or https link with a host and no spaces or control characters.
bool isWebLink(const std::string& url);

class Links {
 public:
  /// Where the community invitation leads unless --community-url or the preferences say otherwise.
  static constexpr const char* kDefaultCommunityUrl = "https://pegdrop.example.org/community";
  /// The preferences key of the community link (a text).
  static constexpr const char* kCommunityUrlKey = "CommunityUrl";

  /// Hands a checked link to the system; returns an error text, empty when it was handed over.
  using Opener = std::function<std::string(const std::string& url)>;

  /// optionUrl: --community-url (empty when not given). opener: null keeps links in the
  /// trace only (headless runs never start a browser).
  Links(Log& log, Trace& trace, Prefs& prefs, std::string optionUrl, Opener opener);

  /// Opens a web link; false, with a log line naming it, when it is refused or fails.
  bool open(const std::string& url);
  /// The community invitation link: --community-url, else the preferences, else the default.
  /// A setting that is not a web link is passed over with a warning.
  std::string communityUrl() const;
  bool openCommunity() { return open(communityUrl()); }
  /// Links opened (or, headless, that would have been) since start.
  int opened() const { return opened_; }

 private:
  Log& log_;
  Trace& trace_;
  Prefs& prefs_;
  std::string optionUrl_;
  Opener opener_;
  int opened_ = 0;
};

/// The system's handler for web links.
Links::Opener systemLinkOpener();

}  // namespace pd
