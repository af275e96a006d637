/*
 * Turns each line of standard input into one run of the game's verify command inside this process,
 * and ends the answer with that run's exit code. A line it cannot split is answered too, so the
 * asker still gets an end marker.
 */
#include "server/replayer.h"

#include <cstdio>
#include <iostream>

#include "app/game_scenes.h"
#include "app/recording_bounds.h"
#include "platform/host/run.h"
#include "platform/process/replay_worker_process.h"

namespace pd::server {

int runReplayer(const std::vector<std::string>& verifyOptions) {
  joinErrorToOutput();
  for (std::string line; std::getline(std::cin, line);) {
    // Only the first space splits, so a path may hold spaces.
    const size_t space = line.find(' ');
    if (space == std::string::npos) {
      std::printf("replayer: a request is \"NOW PATH\"\n#end 2\n");
      std::fflush(stdout);
      continue;
    }
    std::vector<std::string> args = {"pegdrop", "verify", line.substr(space + 1), "--json"};
    args.insert(args.end(), verifyOptions.begin(), verifyOptions.end());
    args.insert(args.end(), {"--now", line.substr(0, space)});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    const int code = runGame(int(argv.size()), argv.data(), pegdrop::registerGameScenes, pegdrop::recordingBounds());
    std::fflush(stderr);
    std::printf("#end %d\n", code);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace pd::server
