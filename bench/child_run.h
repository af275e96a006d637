#pragma once
// Runs the game as a child process and reads what the system counted for it: the whole
// process, from loading its libraries to its exit, as a player starting it would pay.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace pdbench {

struct ChildRun {
  bool ok = false;  // started and exited with status 0
  double wallMs = 0, cpuMs = 0, peakMb = 0;
};

/// Starts the program; its output goes to /dev/null, its error output to errorFile when one is
/// named. Returns its process id, or -1.
inline pid_t startChild(const std::vector<std::string>& args, const std::string& errorFile = {}) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  return err == 0 ? pid : -1;
}

/// Waits for a child of startChild; startedAt is when it was started.
inline ChildRun finishChild(pid_t pid, std::chrono::steady_clock::time_point startedAt) {
  ChildRun r;
  if (pid < 0) return r;
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid) return r;
  r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedAt).count();
  auto ms = [](timeval t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  r.cpuMs = ms(use.ru_utime) + ms(use.ru_stime);
  r.peakMb = use.ru_maxrss / 1024.0;  // kilobytes on Linux
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

/// Ends a child of startChild that outlived its time.
inline void stopChild(pid_t pid) {
  if (pid > 0) kill(pid, SIGKILL);
}

inline ChildRun runChild(const std::vector<std::string>& args, const std::string& errorFile = {}) {
  const auto start = std::chrono::steady_clock::now();
  return finishChild(startChild(args, errorFile), start);
}

}  // namespace pdbench
