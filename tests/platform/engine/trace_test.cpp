#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/trace.h"

namespace {

// Every trace line must stay JSON that a strict reader takes, whatever bytes a script or a
// message brought in: well-formed UTF-8 passes unchanged, each bad byte becomes U+FFFD.
TEST(Trace, TextsAreValidJsonWhateverTheirBytes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"a\xff\xfe"
       "b",
       "\"a\\ufffd\\ufffdb\""},
      {"cut \xe2\x82", "\"cut \\ufffd\\ufffd\""},
      {"\x80 alone", "\"\\ufffd alone\""},
      {"overlong \xc0\xaf", "\"overlong \\ufffd\\ufffd\""},
      {"surrogate \xed\xa0\x80", "\"surrogate \\ufffd\\ufffd\\ufffd\""},
      {"beyond \xf4\x90\x80\x80", "\"beyond \\ufffd\\ufffd\\ufffd\\ufffd\""},
      {"quote \" slash \\ tab \t bell \x07", "\"quote \\\" slash \\\\ tab \\t bell \\u0007\""},
  };
  for (const Case& c : cases) {
    const std::string q = pd::jsonQuote(c.in);
    EXPECT_EQ(q, c.out);
    EXPECT_TRUE(nlohmann::json::accept(q)) << q;
  }
}

TEST(Trace, ALogLineWithBadBytesStaysOneJsonObject) {
  pd::Engine e;
  e.trace().captureInMemory(true);
  e.log().warning("click: no active button 0 bound to \xff\xfe");
  auto lines = e.trace().linesOf("log");
  ASSERT_EQ(lines.size(), 1u);
  auto j = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(j["text"], "click: no active button 0 bound to \xef\xbf\xbd\xef\xbf\xbd");
}

}  // namespace

namespace {

// A float prints as the shortest text that reads back as the same float, not as the digits of
// its widening to double; a double keeps its own shortest form.
TEST(Trace, NumbersPrintInTheShortestFormOfTheirOwnType) {
  struct Case {
    pd::TraceField field;
    const char* out;
  } cases[] = {
      {{"value", 0.1f}, "0.1"},
      {{"value", 0.001f}, "0.001"},
      {{"value", 0.35f}, "0.35"},
      {{"value", 1.0f}, "1"},
      {{"value", 0.1}, "0.1"},
      {{"value", double(0.1f)}, "0.10000000149011612"},
      {{"value", std::numeric_limits<float>::quiet_NaN()}, "null"},
      {{"value", std::numeric_limits<double>::infinity()}, "null"},
  };
  for (const Case& c : cases) {
    pd::Engine e;
    e.trace().captureInMemory(true);
    e.trace().event("n", {c.field});
    ASSERT_EQ(e.trace().lines().size(), 1u);
    const std::string& line = e.trace().lines()[0];
    EXPECT_EQ(line.substr(line.rfind(':') + 1), std::string(c.out) + "}") << line;
  }
}

}  // namespace
