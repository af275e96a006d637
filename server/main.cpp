#include "server/replayer.h"
#include "server/server_options.h"
#include "server/tournament_server.h"

int main(int argc, char** argv) {
  // The server's own replay workers, started by it: not a command for people.
  if (argc >= 2 && std::string(argv[1]) == "replayer")
    return pd::server::runReplayer(std::vector<std::string>(argv + 2, argv + argc));
  pd::server::ServerOptions o;
  if (auto code = pd::server::parseServerOptions(argc, argv, o)) return *code;
  return pd::server::runServer(o);
}
