#pragma once
// The command line of pegdrop. Every option of the program is declared here, once.
#include <cstdint>
#include <optional>
#include <string>

namespace pd {

/// Largest values of --frames and of --seconds and --at: a bound that no run reaches, so
/// that no limit overflows.
inline constexpr int64_t kMaxFrames = 1'000'000'000;
inline constexpr double kMaxSeconds = 1e7;

struct Options {
  // Running
  bool headless = false;
  double dt = 1.0 / 60.0;         // headless frame step, seconds of real time
  std::optional<int64_t> frames;  // stop after this many frames
  std::optional<double> seconds;  // stop after this much real time
  std::string script;             // headless script file
  std::optional<uint64_t> seed;   // seeds the match generator and the effects generator
  bool editor = false;            // development keys on
  std::string startScene;         // open this scene first instead of "Init"
  bool bot = false;               // a bot plays the match
  std::string record;             // write the run's input journal here, as a script
  std::string ticket;             // a tournament's match ticket file: the first match plays its seed
  std::string ticketLine;         // the ticket itself (from that file, or from a recording)
  // A recording drives the run (--script of a recording, verify, replay): the player's data
  // folder and settings file are left alone, the settings start as recorded and no link opens.
  bool replaying = false;
  std::string replayPrefs;  // the settings the recorded run started with (JSON); empty: none
  // Files
  std::string prefs;    // preferences file; empty: the default (in memory when headless)
  std::string log;      // also write the log here
  std::string trace;    // write the trace here
  std::string dataDir;  // match journal and push inbox; empty: the default
  // Window and screen
  int windowWidth = 540, windowHeight = 960;
  bool fullscreen = false;
  std::string screenshot;   // write a screenshot here ...
  double screenshotAt = 0;  // ... at this real time
  // Set by the run, not an option: headless without a screenshot, so nothing is ever drawn and
  // what only shows need not be worked out.
  bool drawsNothing = false;
  // Audio
  bool mute = false;
  std::string soundsDir;  // sound files that replace synthesized clips by number
  std::string audioOut;   // a WAV file that gets the mix instead of the sound card
  // Game content
  std::string level;  // lay out this level file instead of a drawn one
  // Verifying (pegdrop verify)
  bool dev = false;             // development recordings: no entry rules, no ticket
  bool json = false;            // the verdict as one JSON object
  std::string key;              // the tournament's key file, to check the recording's ticket
  std::optional<int64_t> now;   // seconds since 1970 to check expiry at; else the wall clock
  // Outside services
  std::string platformSubmit = "ok";      // ok | none | server | fail:REASON
  std::string push = "available";         // available | unavailable:STATUS
  std::string pushRequests = "complete";  // complete | cancel | fail
  std::string communityUrl;               // the community invitation link
  std::string platformUrl;                // a tournament server: tickets, entries, verdicts
  std::string player;  // the name the tournament server ranks; empty: the one kept in the data folder
};

/// Parses argv over out: what argv does not name keeps its value. Returns the exit code to stop with (0 after --help, 2 after a bad option,
/// with the message written to standard error), or nothing to go on.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

}  // namespace pd
