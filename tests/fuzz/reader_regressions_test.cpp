// Inputs that once broke a reader, found by the fuzz targets of fuzz/: each must now be read
// or refused in words, never crash. A crash that scripts/fuzz finds is added to this table.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "match/level_file.h"
#include "platform/engine/prefs_file.h"
#include "platform/host/script.h"
#include "platform/push/message.h"

namespace {

enum class Reader { Level, Prefs, Script, PushMessage };

// True when the reader took the input, false when it refused it.
bool read(Reader r, std::string_view input) {
  switch (r) {
    case Reader::Level:
      return pegdrop::parseLevel(input, "fuzz.json").ok();
    case Reader::Prefs:
      return pd::parsePrefsText(input).problem.empty();
    case Reader::Script: {
      pd::Script s;
      return !pd::parseScript(input, s);
    }
    case Reader::PushMessage:
      return std::holds_alternative<pd::PushMessage>(pd::parsePushMessage(input));
  }
  return false;
}

TEST(ReaderRegressions, EveryInputThatOnceBrokeAReaderIsReadOrRefused) {
  struct Case {
    Reader reader;
    std::string input;
    bool taken;
    const char* was;
  } cases[] = {
      {Reader::PushMessage, std::string("66411399e04868364\xc1\xc1\xc1\xc1\xc1\";99"), false,
       "a number out of range escaped the reader and aborted the game"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.reader, c.input), c.taken) << c.was;
}

}  // namespace
