#pragma once
// Running the built program in a test: its exit code and what it wrote to standard error.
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
  std::string err;
};

/// env: NAME=VALUE words (or "-u NAME") for the program's environment.
inline ProgramResult runProgram(const std::string& args, int timeoutSeconds = 60,
                                const std::string& env = "") {
  static int n = 0;
  const auto errFile =
      std::filesystem::temp_directory_path() / fmt::format("pegdrop-stderr-{}-{}", ::getpid(), n++);
  int status = std::system(fmt::format("env {} timeout {} {} {} >/dev/null 2>{}", env, timeoutSeconds,
                                       PEGDROP_BINARY, args, errFile.string())
                               .c_str());
  ProgramResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(errFile);
  std::stringstream s;
  s << in.rdbuf();
  r.err = s.str();
  std::filesystem::remove(errFile);
  return r;
}

}  // namespace pdtest
