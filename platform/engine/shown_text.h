#pragma once
// A piece of untrusted text (a word of a script or a recording) as an error message shows it:
// a recording is handed around and its refusal is printed on a terminal or kept in a server's
// log, so control bytes must not act there, and one huge word must not fill it.
#include <cstddef>
#include <string>
#include <string_view>

namespace pd {

/// Printable ASCII as it is, every other byte as \xNN, and past the first `limit` bytes of the
/// text a "..." saying how many more there are.
std::string shownText(std::string_view text, size_t limit = 40);

}  // namespace pd
