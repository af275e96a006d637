#pragma once
// Running the built program in a test: its exit code and what it wrote to standard output
// and standard error.
// A run that hangs is stopped after a while and reported with the code 124.
#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pdtest {

struct ProgramResult {
  int code = -1;
  std::string out, err;
};

inline std::string takeFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  in.close();
  std::filesystem::remove(p);
  return s.str();
}

/// env: NAME=VALUE words (or "-u NAME") for the program's environment.
inline ProgramResult runProgram(const std::string& args, int timeoutSeconds = 60,
                                const std::string& env = "") {
  static int n = 0;
  const auto base =
      std::filesystem::temp_directory_path() / fmt::format("pegdrop-run-{}-{}", ::getpid(), n++);
  const auto outFile = base.string() + ".out", errFile = base.string() + ".err";
  int status = std::system(fmt::format("env {} timeout {} {} {} >{} 2>{}", env, timeoutSeconds,
                                       PEGDROP_BINARY, args, outFile, errFile)
                               .c_str());
  ProgramResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = takeFile(outFile);
  r.err = takeFile(errFile);
  return r;
}

}  // namespace pdtest
