/*
 * Runs a program with bounds on its time, memory and kept output, and reports how it ended.
 * runBounded forks; the child sets its own limits before it becomes the program, while the parent
 * collects both pipes until they close or the deadline passes, then reaps the child. The same
 * deadline covers both waits, and passing it kills the child's process group.
 */
#include "platform/process/bounded_run.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace pd {

std::string ProcessResult::describe(double seconds) const {
  if (!started) return "could not start: " + problem;
  if (timedOut) return fmt::format("ran past its {:g} s and was stopped", seconds);
  if (signal) return fmt::format("was killed by signal {} ({})", signal, strsignal(signal));
  return fmt::format("exited with code {}", exitCode);
}

namespace {

void closeBoth(int p[2]) {
  if (p[0] >= 0) close(p[0]);
  if (p[1] >= 0) close(p[1]);
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void becomeChild(char* const* argv, int out, int err, const ProcessLimits& l, pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The death signal is set only now, so a parent that went earlier would never trigger it; a
  // changed parent id shows that case.
  if (getppid() != parent) _exit(127);  // the parent went before the line above
  // A group of its own lets the parent kill the program together with the children that stay in
  // its group.
  setpgid(0, 0);
  int devnull = open("/dev/null", O_RDONLY);
  if (devnull >= 0) dup2(devnull, 0);
  dup2(out, 1);
  dup2(err, 2);
  closefrom(3);
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  if (l.memoryBytes) {
    rlimit mem{l.memoryBytes, l.memoryBytes};
    setrlimit(RLIMIT_AS, &mem);
  }
  // A second bound on the processor, in case the parent cannot kill it in time.
  const rlim_t cpu = rlim_t(l.seconds) + 2;
  rlimit cpuLimit{cpu, cpu};
  setrlimit(RLIMIT_CPU, &cpuLimit);
  execv(argv[0], argv);
  // Reached only when execv fails; the caller then sees started as true with exit code 127, not a
  // problem text.
  _exit(127);
}

}  // namespace

ProcessResult runBounded(const std::vector<std::string>& args, const ProcessLimits& limits) {
  ProcessResult r;
  if (args.empty()) {
    r.problem = "no program";
    return r;
  }
  // execv takes pointers to non-const text, so they point into this copy, which has to outlive the
  // fork.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2] = {-1, -1}, err[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    r.problem = std::strerror(errno);
    closeBoth(out);
    closeBoth(err);
    return r;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    r.problem = std::strerror(errno);
    closeBoth(out);
    closeBoth(err);
    return r;
  }
  if (pid == 0) becomeChild(argv.data(), out[1], err[1], limits, parent);
  r.started = true;
  close(out[1]);
  close(err[1]);

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(limits.seconds);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      r.timedOut = true;
      break;
    }
    const int n = poll(fds, 2, int(std::min<int64_t>(left, 1000)));
    if (n < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        // Output past the limit is still read but dropped, so the child does not block on a full
        // pipe. With a limit of 10 and 8 held, a read of 5 adds 3 and sets outputCut.
        const size_t room = limits.outputBytes - std::min(limits.outputBytes, sinks[i]->size());
        sinks[i]->append(buf, std::min(size_t(got), room));
        if (size_t(got) > room) r.outputCut = true;
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll skips negative descriptors, so the other pipe can go on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // The single pid is killed too, as the child may not have made its group yet.
  if (r.timedOut) kill(-pid, SIGKILL), kill(pid, SIGKILL);
  for (pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  // Output closed does not mean it has gone: bound the wait for its exit too.
  for (;;) {
    // After a kill the wait may block, as SIGKILL cannot be caught; before that it only looks,
    // every 2 ms, to keep to the deadline.
    const pid_t w = waitpid(pid, &status, r.timedOut ? 0 : WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) break;
    if (w == 0) {
      if (Clock::now() >= deadline) {
        r.timedOut = true;
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
      } else {
        usleep(2000);
      }
    }
  }
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  // The signal here would be the kill from above, so a timeout is reported as timedOut alone.
  if (r.timedOut) r.signal = 0;
  return r;
}

}  // namespace pd
