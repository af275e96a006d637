/*
 * Runs one program by fork and exec and follows it with waitpid calls that do not block. running()
 * alone collects the child's end and sets status_; signal(), wait() and the destructor ask it
 * first, so a pid already collected, which the system may reuse, gets no signal.
 */
#include "platform/process/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace pd {

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && running()) {
    ::kill(pid_, SIGKILL);
    wait(5);
  }
}

bool ChildProcess::start(const std::vector<std::string>& args, const std::string& outputFile) {
  if (args.empty()) return false;
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  // execv takes writable char pointers; these point into copy, which must stay unchanged until the
  // exec.
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0) return false;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Had the parent ended before prctl took effect, no death signal would come; a changed parent
    // pid shows that.
    if (::getppid() != parent) ::_exit(127);
    const int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out);
  if (pid < 0) return false;
  pid_ = pid;
  status_ = -1;
  return true;
}

bool ChildProcess::running() {
  if (pid_ <= 0 || status_ >= 0) return false;
  int st = 0;
  if (::waitpid(pid_, &st, WNOHANG) == pid_) {
    // Exit code 3 gives 3, signal 9 gives 137; both are at least 0, which marks the child as
    // collected.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return false;
  }
  return true;
}

void ChildProcess::signal(int number) {
  if (running()) ::kill(pid_, number);
}

int ChildProcess::wait(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (running()) {
    if (std::chrono::steady_clock::now() >= end) ::kill(pid_, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

}  // namespace pd
