#pragma once
// The whole server: the store, the key, the verification workers and (unless it runs workers
// only) the HTTP interface, until stop() or a SIGINT/SIGTERM.
#include "server/server_options.h"

namespace pd::server {

/// Runs until stopped; returns the exit code (2 when it cannot start, with the reason on
/// standard error).
int runServer(const ServerOptions& options);

}  // namespace pd::server
