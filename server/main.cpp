#include "server/server_options.h"
#include "server/tournament_server.h"

int main(int argc, char** argv) {
  pd::server::ServerOptions o;
  if (auto code = pd::server::parseServerOptions(argc, argv, o)) return *code;
  return pd::server::runServer(o);
}
