// Reading a recording's comments. Kept apart from the writer and free of the engine, so that
// the fuzz target builds it alone.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/engine/trace.h"
#include "platform/host/options.h"
#include "platform/host/recording.h"
#include "platform/host/replayable_options.h"
#include "platform/tournament/ticket.h"

namespace pd {

namespace {

// Sixteen digits fill 64 bits exactly, so a full digest cannot overflow. The length is tested
// last: "ff" is refused, yet out already holds 255 by then, so a caller must not use out after
// false.
bool readHex(std::string_view s, uint64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && s.size() == 16;
}

// The words of a comment line after its "# " and keyword, or nothing when it is not that keyword.
std::optional<std::string_view> after(std::string_view line, std::string_view keyword) {
  // The space that ends the prefix keeps "input" from matching a longer word that begins with it.
  // A keyword with nothing after it, not even that space, is no match and passes as an ordinary
  // comment.
  std::string prefix = fmt::format("# {} ", keyword);
  if (line.substr(0, prefix.size()) != prefix) return std::nullopt;
  return line.substr(prefix.size());
}

}  // namespace

// Walks the text once and stops at the first bad comment; out then keeps what was read before it.
// Commands and unknown comments are passed over. When version, build, content, prefs, trace or
// checksum is repeated, the last one stands. A missing or wrong checksum is no error here: out
// only tells of it.
std::optional<std::string> readRecordingInfo(std::string_view text, RecordingInfo& out) {
  out = RecordingInfo{};
  if (text.substr(0, std::strlen(kRecordingFirstLine)) != kRecordingFirstLine) return std::nullopt;
  size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    auto bad = [&](std::string_view what) { return fmt::format("line {}: {}", lineNo, what); };
    // Counted before blank lines and commands are skipped and before this line's keyword is read,
    // so the first checksum line does not count itself, but a second one counts.
    if (out.checksum) ++out.linesAfterChecksum;
    if (line.empty() || line[0] != '#') continue;
    if (lineNo == 1) {
      // A recording's digests are of its own bytes, so one turned to CR LF can only be refused.
      if (line.ends_with('\r'))
        return bad("its lines end in CR LF (a text editor or a mail turned them); a recording's end in LF alone");
      auto f = line.substr(std::strlen(kRecordingFirstLine));
      // For an empty or too large number from_chars leaves format at 0 while its pointer still
      // reaches the end, so the test against 1 catches both. The pointer catches text after the
      // digits, as in "2x".
      if (std::from_chars(f.data(), f.data() + f.size(), out.format).ptr != f.data() + f.size() ||
          out.format < 1)
        return bad("the recording format is not a number");
      if (out.format > kRecordingFormat)
        return bad(
            fmt::format("format {} is newer than this program reads ({})", out.format, kRecordingFormat));
    } else if (auto v = after(line, "version")) {
      out.version = std::string(*v);
    } else if (auto b = after(line, "build")) {
      out.floatProfile = std::string(*b);
    } else if (auto c = after(line, "content")) {
      ContentIdentity id;
      constexpr std::string_view kLevels = "levels=", kConstants = " constants=";
      // The digests stand at fixed places: 7 characters of "levels=", 16 digits, 11 of "
      // constants=", 16 digits, 50 in all. The size is compared first, so that no substr starts
      // beyond the text.
      const size_t second = kLevels.size() + 16;
      if (c->size() != second + kConstants.size() + 16 || c->substr(0, kLevels.size()) != kLevels ||
          c->substr(second, kConstants.size()) != kConstants || !readHex(c->substr(kLevels.size(), 16), id.levels) ||
          !readHex(c->substr(second + kConstants.size()), id.constants))
        return bad("content takes levels=DIGEST constants=DIGEST, 16 hexadecimal digits each");
      out.content = id;
    } else if (auto t = after(line, "ticket")) {
      MatchTicket ticket;
      if (auto problem = parseTicket(*t, ticket)) return bad(fmt::format("the ticket: {}", *problem));
      out.ticket = ticketText(ticket);
      ++out.tickets;
    } else if (auto o = after(line, "option")) {
      // Without a space, find gives npos and substr takes the whole text as the name: "--mute"
      // gets an empty value, "--seed 5" gets "5".
      auto space = o->find(' ');
      std::string name(o->substr(0, space));
      std::string value(space == std::string_view::npos ? std::string_view() : o->substr(space + 1));
      if (name.size() < 3 || name.substr(0, 2) != "--") return bad("an option must start with --");
      // Read as a value of its name, here and in the replay: never a file, never the bot.
      Options scratch;
      if (std::string problem = setReplayableOption(name, value, scratch); !problem.empty()) return bad(problem);
      out.options.emplace_back(std::move(name), std::move(value));
    } else if (auto in = after(line, "input")) {
      auto space = in->find(' ');
      std::string name(in->substr(0, space));
      // Only ever printed, and so without control characters that a terminal would act on.
      const std::string_view file = space == std::string_view::npos ? std::string_view() : in->substr(space + 1);
      if (file.empty() || (name != "--level" && name != "--sounds") ||
          std::any_of(file.begin(), file.end(), [](unsigned char c) { return c < ' ' || c == 0x7f; }))
        return bad("input takes --level FILE or --sounds FOLDER");
      out.inputs.emplace_back(std::move(name), std::string(in->substr(space + 1)));
    } else if (auto p = after(line, "prefs")) {
      out.prefs = std::string(*p);
    } else if (auto s = after(line, "submitted")) {
      Submission sub;
      auto space = s->find(' ');
      if (space == std::string_view::npos) return bad("submitted takes a match number and a score");
      auto m = s->substr(0, space), sc = s->substr(space + 1);
      if (std::from_chars(m.data(), m.data() + m.size(), sub.match).ptr != m.data() + m.size() ||
          std::from_chars(sc.data(), sc.data() + sc.size(), sub.score).ptr != sc.data() + sc.size())
        return bad("submitted takes a match number and a score");
      out.submitted.push_back(sub);
    } else if (auto t = after(line, "trace")) {
      uint64_t d;
      if (!readHex(*t, d)) return bad("trace takes 16 hexadecimal digits");
      out.trace = d;
    } else if (auto c = after(line, "checksum")) {
      uint64_t d;
      if (!readHex(*c, d)) return bad("checksum takes 16 hexadecimal digits");
      out.checksum = d;
      // The digest ends where this line starts, so it covers the newline before it but not the
      // checksum itself.
      out.checksumMatches = d == digestOf(text.substr(0, start));
    }
  }
  return std::nullopt;
}

}  // namespace pd
