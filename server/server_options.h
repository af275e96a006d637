#pragma once
// The command line of pegdrop-server:
//   pegdrop-server [options]          the tournament: HTTP, the store and verification workers
//   pegdrop-server worker [options]   verification workers only, on a shared (PostgreSQL) store
#include <cstdint>
#include <optional>
#include <string>

#include "server/http_api.h"

namespace pd::server {

struct ServerOptions {
  bool workerOnly = false;
  std::string host = "127.0.0.1";
  int port = 8470;           // 0: any free port (printed at start)
  std::string dataDir;       // default: $XDG_DATA_HOME/pegdrop-server, else ~/.local/share/pegdrop-server
  std::string db;            // default: tournament.sqlite in the data folder
  std::string keyFile;       // default: tournament.key in the data folder (made when missing)
  std::string game;          // default: pegdrop beside pegdrop-server
  std::string webDir;        // default: build/web beside the build folder, when it exists
  int workers = 0;           // verification workers; default: half the cores
  double verifySeconds = 20;
  int64_t verifyMemoryMb = 1024;
  int64_t reclaimAfter = 0;  // default: twice the verify time and 10 s
  int replaysPerProcess = 200;
  ApiConfig api;
};

/// Parses argv; returns the exit code to stop with (0 after --help, 2 after a bad option, the
/// message on standard error), or nothing to go on. Fills in the defaults.
std::optional<int> parseServerOptions(int argc, char** argv, ServerOptions& out);

}  // namespace pd::server
