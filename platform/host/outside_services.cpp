/*
 * Creates the services that reach beyond the game and hands them to the engine. The data folder
 * and the run seed are settled once and passed down, and the seed is traced before the tournament
 * is built from it. Headless and replaying runs get reduced versions: no rumble without a window,
 * no link opener in either, and no server client in a replay. With an empty data folder, the match
 * journal stays in memory and the push inbox path is not set.
 */
#include "platform/host/outside_services.h"

#include <fmt/format.h>

#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/engine/script_commands.h"
#include "platform/haptics/haptics.h"
#include "platform/host/data_dir.h"
#include "platform/host/options.h"
#include "platform/links/links.h"
#include "platform/push/push.h"
#include "platform/tournament/player_name.h"
#include "platform/tournament/screens.h"
#include "platform/tournament/tournament.h"

namespace fs = std::filesystem;

namespace pd {

namespace {

// Problems with the submit mode, the player's name or the journal are logged as warnings and the
// run goes on.
void installTournament(Engine& engine, const Options& o, const std::string& dataDir, uint64_t runSeed) {
  auto mode = SubmitMode::parse(o.platformSubmit);
  if (!mode) {
    engine.log().warning(fmt::format(
        "--platform-submit '{}' is not ok, none, server or fail:REASON; using ok", o.platformSubmit));
    mode = SubmitMode{};
  }
  auto& t = engine.provide(std::make_unique<Tournament>(engine, runSeed, *mode));
  // Checked when it was read (runGame, or the recording's reader).
  // Against a server the ticket comes as an answer, at the moment it came; a replay gets it so too.
  if (MatchTicket ticket; mode->answer != SubmitMode::Answer::Server && !o.ticketLine.empty() &&
                          !parseTicket(o.ticketLine, ticket))
    t.setTicket(ticket);
  // A replay gets no client even when the mode is Server: the server's answers come back as
  // recorded input.
  if (mode->answer == SubmitMode::Answer::Server && !o.platformUrl.empty() && !o.replaying) {
    // A name from --player wins, and the data folder is then not asked for one; the empty second
    // field means there is no problem to log.
    KeptPlayerName kept = o.player.empty() ? keptPlayerName(dataDir) : KeptPlayerName{o.player, {}};
    if (!kept.problem.empty()) engine.log().warning(kept.problem);
    t.setClient(
        makeHttpPlatformClient(o.platformUrl,
                               dataDir.empty() ? std::string() : (fs::path(dataDir) / "entries").string()),
        kept.name);
  }
  const std::string journal =
      dataDir.empty() ? MatchJournal::kInMemory : (fs::path(dataDir) / "journal.sqlite").string();
  if (std::string err = t.journal().open(journal); !err.empty())
    engine.log().warning(fmt::format("{}; scores cannot be confirmed until it can be written", err));
  if (std::string notice = t.journal().takeNotice(); !notice.empty()) engine.log().warning(notice);
  registerPlatformScreens(engine);
  // Looks the service up on each call instead of holding the reference t, so a missing Tournament
  // gives a message rather than a dangling reference.
  engine.automation().set(command::kAnswer, [&engine](const std::vector<std::string>& args) {
    auto* tt = engine.service<Tournament>();
    return tt ? tt->takeAnswer(args) : std::string("the tournament platform is not installed");
  });
  engine.automation().set(command::kPlatform, [&engine](const std::vector<std::string>& args) {
    auto* tt = engine.service<Tournament>();
    return tt ? tt->runCommand(args) : std::string("the tournament platform is not installed");
  });
}

void installPush(Engine& engine, const Options& o, const std::string& dataDir) {
  PushService::Config c;
  // 12 is the length of "unavailable:", so "unavailable:Missing" passes on "Missing" as the
  // status.
  if (o.push.rfind("unavailable:", 0) == 0) c.dependencies = {false, o.push.substr(12)};
  // "complete" matches neither branch and keeps the default of the Config.
  if (o.pushRequests == "cancel")
    c.requests = PushRequestStatus::Canceled;
  else if (o.pushRequests == "fail")
    c.requests = PushRequestStatus::Faulted;
  if (!dataDir.empty()) c.inbox = (fs::path(dataDir) / "inbox").string();
  engine.provide(std::make_unique<PushService>(engine, c));
}

}  // namespace

void installOutsideServices(Engine& engine, const Options& o) {
  const std::string dataDir = dataDirFor(o);
  // Tests whether a seed was given, not its value, so --seed 0 is used as it is.
  const uint64_t runSeed = o.seed ? *o.seed : freshRunSeed();
  // The run seed as text: it may not fit a JSON number exactly.
  engine.trace().event("platform", {{"op", "seed"}, {"seed", std::to_string(runSeed)}});
  installTournament(engine, o, dataDir, runSeed);
  installPush(engine, o, dataDir);
  engine.provide(
      std::make_unique<Haptics>(engine.trace(), o.headless ? nullptr : makeControllerRumble(engine.log())));
  engine.provide(std::make_unique<Links>(engine.log(), engine.trace(), engine.prefs(), o.communityUrl,
                                         o.headless || o.replaying ? Links::Opener() : systemLinkOpener()));
}

}  // namespace pd
