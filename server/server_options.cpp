/*
 * Turns the command line into filled options: CLI11 parses and range-checks, the listen address is
 * split by hand, and then whatever is still empty gets a default. The defaults come last because
 * several rest on earlier values: the store and key paths on the data folder, the reclaim time on
 * the replay timeout. The result is an exit code to stop with, or nothing when the server may go
 * on.
 */
#include "server/server_options.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace pd::server {

namespace {

// A variable that is set but empty counts as unset; with neither usable, the folder is relative to
// the current one.
std::string dataHome() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "pegdrop-server").string();
  if (const char* h = std::getenv("HOME"); h && *h)
    return (fs::path(h) / ".local" / "share" / "pegdrop-server").string();
  return "pegdrop-server-data";
}

// The folder of the running program, from the /proc link; when that cannot be read, the current
// folder takes its place.
fs::path ownFolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : self.parent_path();
}

bool parseListen(const std::string& text, ServerOptions& o) {
  // The last colon separates the port, so a host with colons of its own stays whole: "[::1]:80"
  // gives "[::1]" and 80.
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  int port = -1;
  const std::string p = text.substr(colon + 1);
  auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
  // The number must use up all the text, so "80x" and an empty port are refused as well as 65536;
  // o is written only after these checks.
  if (ec != std::errc() || end != p.data() + p.size() || port < 0 || port > 65535) return false;
  o.host = text.substr(0, colon);
  o.port = port;
  return true;
}

}  // namespace

std::optional<int> parseServerOptions(int argc, char** argv, ServerOptions& o) {
  CLI::App app{"pegdrop-server: the tournament: match tickets, verification of every entry by replay, "
               "the leaderboard"};
  app.set_help_flag("-h,--help", "Show this help and exit");
  std::string listen;
  // Both commands bind the same fields of o, so these options work before or after the word
  // worker.
  auto common = [&](CLI::App& a) {
    a.add_option("--data-dir", o.dataDir, "Folder of the store, the key and the replays' files");
    a.add_option("--db", o.db, "The store: an SQLite file, or postgresql://USER@HOST:PORT/DB");
    a.add_option("--key", o.keyFile, "The tournament's key file (readable by its owner only)");
    a.add_option("--game", o.game, "The pegdrop program that replays entries");
    a.add_option("--workers", o.workers, "Verification workers (default: half the cores)")
        ->check(CLI::Range(0, 256));
    a.add_option("--verify-timeout", o.verifySeconds, "Seconds one replay may take")->check(CLI::Range(0.5, 600.0));
    a.add_option("--verify-memory", o.verifyMemoryMb, "Megabytes one replay may use (0: no limit)")
        ->check(CLI::Range(int64_t(0), int64_t(1) << 20));
    a.add_option("--replays-per-process", o.replaysPerProcess,
                 "Entries one replay process verifies before a fresh one starts (1: a process per entry)")
        ->check(CLI::Range(1, 100000));
    a.add_option("--reclaim-after", o.reclaimAfter, "Seconds after which an entry whose worker went silent is taken again")
        ->check(CLI::Range(int64_t(1), int64_t(86400)));
  };
  common(app);
  app.add_option("--listen", listen, "ADDR:PORT to listen on (default 127.0.0.1:8470; port 0: any)");
  app.add_option("--web-dir", o.api.webDir, "The browser build served at /play/");
  app.add_option("--ticket-lifetime", o.api.ticketLifetime, "Seconds a ticket stays valid")
      ->check(CLI::Range(int64_t(10), int64_t(7 * 86400)));
  app.add_option("--entries-per-ticket", o.api.limits.entriesPerTicket, "Entries one ticket may send")
      ->check(CLI::Range(1, 1000));
  app.add_option("--entries-per-minute", o.api.limits.entriesPerPlayerMinute, "Entries one player may send a minute")
      ->check(CLI::Range(1, 100000));
  app.add_option("--tickets-per-minute", o.api.limits.ticketsPerPlayerMinute, "Tickets one player may take a minute")
      ->check(CLI::Range(1, 100000));
  CLI::App* worker = app.add_subcommand("worker", "Verification workers only, taking entries from the shared store");
  common(*worker);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports help by an exception too, with exit code 0; other parse errors become 2.
    return app.exit(e) == 0 ? 0 : 2;
  }
  o.workerOnly = worker->parsed();
  if (!listen.empty() && !parseListen(listen, o)) {
    std::fprintf(stderr, "pegdrop-server: --listen %s: expected ADDR:PORT with a port in 0..65535\n", listen.c_str());
    return 2;
  }
  if (o.dataDir.empty()) o.dataDir = dataHome();
  if (o.db.empty()) o.db = (fs::path(o.dataDir) / "tournament.sqlite").string();
  if (o.keyFile.empty()) o.keyFile = (fs::path(o.dataDir) / "tournament.key").string();
  if (o.game.empty()) o.game = (ownFolder() / "pegdrop").string();
  if (o.api.webDir.empty()) {
    // A program in /srv/build/bin looks for /srv/build/web; without that folder webDir stays
    // empty.
    const fs::path web = ownFolder().parent_path() / "web";
    if (fs::is_directory(web)) o.api.webDir = web.string();
  }
  // Zero can be asked for, so only an option absent from both commands gets the default: 8
  // hardware threads give 4 workers, and an unknown count (0) gives 1.
  if (o.workers == 0 && !app.get_option("--workers")->count() && !worker->get_option("--workers")->count())
    o.workers = std::max(1u, std::thread::hardware_concurrency() / 2);
  // The option's range starts at 1, so 0 means it was not given; a timeout of 20 s then gives 50
  // s.
  if (o.reclaimAfter == 0) o.reclaimAfter = int64_t(o.verifySeconds * 2) + 10;
  // A live worker ends every replay within its timeout; only a silent one may lose its entry.
  if (double(o.reclaimAfter) <= o.verifySeconds) {
    std::fprintf(stderr, "pegdrop-server: --reclaim-after %lld must be longer than --verify-timeout %g\n",
                 static_cast<long long>(o.reclaimAfter), o.verifySeconds);
    return 2;
  }
  return std::nullopt;
}

}  // namespace pd::server
