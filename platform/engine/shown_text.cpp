/*
 * Escapes text byte by byte for printing; the limit counts input bytes, so 40 newlines still come
 * out as 160 characters.
 */
#include "platform/engine/shown_text.h"

#include <fmt/format.h>

namespace pd {

std::string shownText(std::string_view text, size_t limit) {
  std::string out;
  const std::string_view head = text.substr(0, limit);
  for (unsigned char c : head) {
    if (c >= 0x20 && c < 0x7f)
      out += char(c);
    else
      out += fmt::format("\\x{:02x}", c);
  }
  if (text.size() > head.size()) out += fmt::format("... ({} bytes more)", text.size() - head.size());
  return out;
}

}  // namespace pd
