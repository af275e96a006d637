/*
 * Asks the system about process ids; signal 0 delivers nothing, and only ESRCH proves a process
 * gone.
 */
#include "platform/engine/processes.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace pd {

long processId() { return long(::getpid()); }

bool processGone(long pid) {
  if (pid <= 0 || pid == processId()) return false;
  return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace pd
