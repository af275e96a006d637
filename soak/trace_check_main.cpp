// trace_check [--max-game-seconds S] [--allow TEXT]... TRACE...: checks each trace of a headless
// run and prints what is wrong with it; the exit code is 1 when any trace has a problem. --allow
// names a warning or error line the run is expected to write.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "soak/trace_checks.h"

int main(int argc, char** argv) {
  soak::Limits limits;
  int bad = 0, files = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--max-game-seconds" && i + 1 < argc) {
      limits.maxGameSeconds = std::atof(argv[++i]);
      continue;
    }
    if (a == "--allow" && i + 1 < argc) {
      limits.allowedLogLines.push_back(argv[++i]);
      continue;
    }
    std::ifstream in(a);
    if (!in) {
      std::fprintf(stderr, "trace_check: %s cannot be read\n", a.c_str());
      return 2;
    }
    ++files;
    auto problems = soak::checkTrace(in, limits);
    for (const std::string& p : problems) std::printf("%s: %s\n", a.c_str(), p.c_str());
    bad += !problems.empty();
  }
  if (files == 0) {
    std::fprintf(stderr, "usage: trace_check [--max-game-seconds S] [--allow TEXT]... TRACE...\n");
    return 2;
  }
  return bad ? 1 : 0;
}
