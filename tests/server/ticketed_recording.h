#pragma once
// Recordings for the server's tests: a ticket line put into a recording (or a bare header that
// carries only a ticket), with its checksum made right again.
#include <fmt/format.h>

#include <string>

#include "platform/engine/trace.h"

namespace pdtest {

/// The recording with "# ticket T" after its first line and a checksum that matches again.
inline std::string withTicket(const std::string& recording, const std::string& ticket) {
  std::string text = recording;
  const size_t firstLine = text.find('\n') + 1;
  text.insert(firstLine, "# ticket " + ticket + "\n");
  const size_t checksum = text.rfind("# checksum ");
  if (checksum != std::string::npos) {
    text.erase(checksum);
    text += fmt::format("# checksum {:016x}\n", pd::digestOf(text));
  }
  return text;
}

/// A recording that holds nothing but a ticket: enough for the API, which does not replay.
// frames tells entries of one ticket apart: the same text again is a resend of one entry.
inline std::string bareEntry(const std::string& ticket, int frames = 1) {
  return withTicket("# pegdrop recording 1\nframes " + std::to_string(frames) + "\n", ticket);
}

}  // namespace pdtest
