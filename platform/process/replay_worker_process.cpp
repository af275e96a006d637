/*
 * Keeps one worker process behind two pipes and puts requests to it one at a time. ask() starts
 * the worker if none runs, writes the request line, then gathers output in buffer_ and takes whole
 * lines from it until the "#end " line or the deadline. After a finished answer the process stays
 * for the next request. After a timeout or a lost worker, ask() kills and collects it, and stop()
 * resets the pipes and buffer_, so the next ask() begins with a new process.
 */
#include "platform/process/replay_worker_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace pd {

void joinErrorToOutput() {
  // Text still buffered goes to the old error stream before the descriptor is replaced.
  std::fflush(stderr);
  ::dup2(1, 2);
}

ReplayWorkerProcess::ReplayWorkerProcess(std::vector<std::string> argv, ProcessLimits limits)
    : argv_(std::move(argv)), limits_(limits) {}

ReplayWorkerProcess::~ReplayWorkerProcess() { stop(); }

void ReplayWorkerProcess::stop() {
  if (in_ >= 0) ::close(in_);
  if (out_ >= 0) ::close(out_);
  in_ = out_ = -1;
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int st = 0;
    // A signal can interrupt waitpid; without the retry the killed worker would stay a zombie.
    while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  buffer_.clear();
  answered_ = 0;
}

bool ReplayWorkerProcess::start(std::string& problem) {
  std::vector<std::string> copy = argv_;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  int toChild[2], fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0) return problem = std::strerror(errno), false;
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    ::close(toChild[0]), ::close(toChild[1]);
    return problem = std::strerror(errno), false;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before prctl took effect; then no death signal would ever arrive.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(toChild[0], 0);
    ::dup2(fromChild[1], 1);
    ::dup2(fromChild[1], 2);
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    if (limits_.memoryBytes) {
      rlimit mem{limits_.memoryBytes, limits_.memoryBytes};
      ::setrlimit(RLIMIT_AS, &mem);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  if (pid < 0) {
    ::close(toChild[1]), ::close(fromChild[0]);
    return problem = std::strerror(errno), false;
  }
  pid_ = pid;
  in_ = toChild[1];
  out_ = fromChild[0];
  return true;
}

ProcessResult ReplayWorkerProcess::ask(const std::string& request) {
  ProcessResult r;
  if (pid_ < 0 && !start(r.problem)) return r;
  r.started = true;
  const std::string line = request + "\n";
  // Writing to a worker that has died would otherwise end the caller by SIGPIPE; ignored, write
  // fails and the worker counts as died. The setting holds for the whole process.
  signal(SIGPIPE, SIG_IGN);
  bool sent = ::write(in_, line.data(), line.size()) == ssize_t(line.size());
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(limits_.seconds);
  std::string answer;
  bool ended = false, died = !sent;
  while (!ended && !died) {
    // Whole lines first: "#end CODE" closes the answer.
    for (size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
      std::string l = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      if (l.rfind("#end ", 0) == 0) {
        r.exitCode = std::atoi(l.c_str() + 5);
        ended = true;
        break;
      }
      // The strict comparison leaves room for the newline. With a limit of 10 and 6 bytes held, a
      // line of 4 is dropped, while a later line of 3 still fits and makes 10.
      if (answer.size() + l.size() < limits_.outputBytes)
        answer += l + "\n";
      else
        r.outputCut = true;
    }
    if (ended) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      r.timedOut = true;
      break;
    }
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, int(std::min<int64_t>(left, 1000))) < 0 && errno != EINTR) break;
    // Nothing to read after a quiet second or an interrupted poll: go round again, which checks
    // the deadline.
    if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buf[65536];
    // A read of 0 means that no write end is open any more; it can come because start() closed the
    // parent's own copy.
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n > 0)
      buffer_.append(buf, size_t(n));
    else if (n == 0 || errno != EINTR)
      died = true;
  }
  // Sorted as a one-off run's would be: the verdict's JSON on the output, the rest as errors.
  for (size_t pos = 0; pos < answer.size();) {
    size_t nl = answer.find('\n', pos);
    std::string l = answer.substr(pos, nl - pos);
    (l.rfind("{", 0) == 0 ? r.out : r.err) += l + "\n";
    pos = nl + 1;
  }
  if (ended) {
    ++answered_;
    return r;
  }
  // Past its time or gone: the worker is not trusted with another request.
  const int pid = pid_;
  ::kill(pid, SIGKILL);
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  // The process is already collected, so stop() must not signal this pid again; it only closes the
  // pipes and clears the state.
  pid_ = -1;
  stop();
  if (!r.timedOut && WIFSIGNALED(st)) r.signal = WTERMSIG(st);
  if (!r.timedOut && !r.signal) r.exitCode = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  if (!r.timedOut && !r.signal && r.exitCode == 0) r.exitCode = -1;  // it left without an answer
  return r;
}

}  // namespace pd
