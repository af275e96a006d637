/*
 * Checks scripts from their text to the finished program. parseScript turns text into a Script or
 * an error with its line, ScriptRunner hands the script's input to an Engine frame by frame, and
 * the Headless tests start the built binary through a shell and look at its exit status, output
 * and trace files. The parser tests also hold that a failed parse leaves the caller's Script alone
 * and that its message is short and printable. Within a runner test the order is fixed:
 * beforeFrame fills the events, frame consumes them, and the vector is cleared before the next
 * round if it held any.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "common/frames.h"
#include "common/read_file.h"
#include "common/temp_dir.h"
#include "platform/engine/engine.h"
#include "platform/host/script.h"

using namespace pd;
namespace fs = std::filesystem;

namespace {

struct Line {
  const char* text;
  const char* error;  // null: the line is good; else a piece of the message
};

TEST(ScriptParser, GoodAndBadLines) {
  // Several numbers sit just outside a type as well as outside the allowed range: 2147483648 is
  // one more than a signed 32-bit integer holds, and 1e39 is beyond a float. They must be refused
  // by range before any narrowing could turn them into a value that looks valid.
  const Line cases[] = {
      {"frames 10", nullptr},
      {"wait 0.5", nullptr},
      {"touch down 270 480", nullptr},
      {"touch move 300.5 480", nullptr},
      {"tap 10 10", nullptr},
      {"mouse up 1 2", nullptr},
      {"key R", nullptr},
      {"key 7", nullptr},
      {"click ClickOnPlayButton", nullptr},
      {"click ClickOnPlayButton 2", nullptr},
      {"aim -45", nullptr},
      {"platform match", nullptr},
      {"platform submit fail network down", nullptr},
      {"push message {\"data\": {\"a\": \"#1\"}}", nullptr},
      {"push token abc", nullptr},
      {"answer verified 4520 # kept: a server's text may hold #", nullptr},
      {"answer later 1", "answer takes a kind"},
      {"screenshot shot.png", nullptr},
      {"quit", nullptr},
      {"step 0.0001", nullptr},
      {"step 0", "not a number of seconds from 0.0001 to 1"},  // a wait that never ends
      {"step 1e-30", "from 0.0001 to 1"},
      {"   # only a comment", nullptr},
      {"frames 3 # trailing comment", nullptr},
      {"frames", "frames takes"},
      {"frames -1", "not a number of 0 or more"},
      {"frames 1.5", "not a whole number"},
      {"wait soon", "not a number"},
      {"touch press 1 2", "not down, move, up or cancel"},
      {"touch down 1", "touch takes"},
      {"tap x 2", "must be numbers"},
      {"tap -1 2", "cannot be negative"},
      {"key escape", "not a key"},
      {"click", "click takes"},
      {"click H -1", "whole number"},
      {"click H 1e20", "not a whole number in 0..1000000"},
      {"click H 2147483648", "not a whole number in 0..1000000"},
      {"tap 1e39 2", "at most 100000"},
      {"touch down 5 1e300", "at most 100000"},
      {"aim 1e300", "not a number in -1000000..1000000"},
      {"aim nan", "not a number"},
      {"wait inf", "not a number"},
      {"frames 1e300", "too large"},
      {"aim left", "not a number"},
      {"platform dance", "not match, exit"},
      {"platform submit maybe", "not ok, none or fail"},
      {"platform submit fail", "needs a REASON"},
      {"push hello world", "push takes"},
      {"screenshot", "screenshot takes"},
      {"quit now", "quit takes nothing"},
      {"jump 3", "unknown command 'jump'"},
  };
  for (const Line& c : cases) {
    Script s;
    std::string text = std::string("frames 1\n") + c.text + "\n";
    auto err = parseScript(text, s);
    if (!c.error) {
      EXPECT_FALSE(err) << c.text << " -> " << (err ? err->message : "");
    } else {
      ASSERT_TRUE(err) << c.text;
      EXPECT_EQ(err->line, 2) << c.text;
      // rfind with position 0 can match only at the start, so this asks whether the message begins
      // with the prefix.
      EXPECT_EQ(err->message.rfind("script:2: ", 0), 0u) << err->message;
      EXPECT_NE(err->message.find(c.error), std::string::npos) << c.text << " -> " << err->message;
    }
  }
}

TEST(ScriptParser, ABadLineKeepsNothing) {
  Script s;
  // One command put in beforehand shows whether the output is touched. The failing script has a
  // good first line, so a parser that wrote as it went would leave a different count only if it
  // appended or cleared.
  s.commands.resize(1);
  EXPECT_TRUE(parseScript("frames 1\nbogus\n", s));
  EXPECT_EQ(s.commands.size(), 1u) << "the output is left as it was";
  auto err = parseScript("frames 1\n\n# c\nkey A\nkey B\n", s, 2);
  ASSERT_TRUE(err);
  EXPECT_EQ(err->message, "script:5: more than 2 commands");
  EXPECT_EQ(s.commands.size(), 1u);
}

// A hostile script's word is printed on a terminal or kept in a server's log: it is shown with
// its control bytes escaped and cut short, and the message still says what is wrong with it.
TEST(ScriptParser, ABadWordIsShownEscapedAndCut) {
  struct Case {
    std::string text;
    const char* shown;
    const char* problem;
  };
  // The first text is given its length, 10, because a plain literal would end at the zero byte. In
  // the long word 40 bytes are shown, so 2000000 - 40 = 1999960 are reported as left out.
  const Case cases[] = {
      {std::string("frames 1\0x", 10), "'1\\x00x'", "is not a number of 0 or more"},
      {"frames \x1b[2J", "'\\x1b[2J'", "is not a number of 0 or more"},
      {"key \xff\xfe", "'\\xff\\xfe'", "is not a key"},
      {"key " + std::string(2'000'000, 'A'), "AAAA... (1999960 bytes more)'", "is not a key"},
      {"\x1b]0;title\x07 1", "'\\x1b]0;title\\x07'", "unknown command"},
  };
  for (const Case& c : cases) {
    Script s;
    auto err = parseScript(c.text + "\n", s);
    ASSERT_TRUE(err) << c.shown;
    // Only the start of the message is printed on failure, so that a message which was not cut
    // does not flood the test's output.
    EXPECT_NE(err->message.find(c.shown), std::string::npos) << err->message.substr(0, 200);
    EXPECT_NE(err->message.find(c.problem), std::string::npos) << err->message.substr(0, 200);
    EXPECT_LT(err->message.size(), 200u);
    // The set of bytes needs its length of 4 as well: it starts with a zero byte and would
    // otherwise be empty, and the check would pass for any message.
    EXPECT_EQ(err->message.find_first_of(std::string("\0\x1b\x07\xff", 4)), std::string::npos);
  }
}
// The documentation lists exactly the table's commands: one added to either alone fails here.
TEST(ScriptCommands, TheDocumentationListsExactlyTheTablesCommands) {
  const std::string doc = pdtest::readAll(std::string(PEGDROP_SOURCE_DIR) + "/docs/headless.md");
  const size_t section = doc.find("\n## Script");
  ASSERT_NE(section, std::string::npos);
  const size_t open = doc.find("```\n", section);
  // open + 3 is the newline that ends the opening fence, and the block's text starts one byte
  // later, at open + 4.
  const size_t close = doc.find("\n```", open + 3);
  ASSERT_TRUE(open != std::string::npos && close != std::string::npos);
  std::set<std::string> documented;
  std::istringstream block(doc.substr(open + 4, close - open - 4));
  for (std::string line; std::getline(block, line);) {
    std::string first;
    // Only the first word of a line counts, and blank lines give none. The set merges lines that
    // start with the same command.
    if (std::istringstream(line) >> first) documented.insert(first);
  }
  std::set<std::string> table;
  for (const ScriptCommandInfo& c : scriptCommands()) table.insert(std::string(c.name));
  EXPECT_EQ(documented, table);
}

TEST(ScriptRunner, InputCommandsReachTheNextFrameAndTapSpansTwo) {
  Engine e;
  Script s;
  ASSERT_FALSE(parseScript("touch down 10 20\nframes 2\ntap 5 5\naim 10\n", s));
  ScriptRunner r(std::move(s), e);
  std::vector<InputEvent> ev;
  std::vector<size_t> perFrame;
  int frames = 0;
  while (r.beforeFrame(ev)) {
    perFrame.push_back(ev.size());
    e.frame(ev, pdtest::kFrame);
    ev.clear();
    // Ends the test if the runner never finishes, instead of looping for good.
    ASSERT_LT(++frames, 10);
  }
  // down + first of 2 frames, second frame, tap down, tap up with the aim command: commands
  // are events of the frame they reach, like touches.
  EXPECT_EQ(perFrame, (std::vector<size_t>{1, 0, 1, 2}));
  EXPECT_TRUE(r.finished());
  EXPECT_TRUE(e.log().contains("aim: not available yet"));
}

TEST(ScriptRunner, WaitCountsRealTime) {
  Engine e;
  Script s;
  ASSERT_FALSE(parseScript("wait 0.5\n", s));
  ScriptRunner r(std::move(s), e);
  std::vector<InputEvent> ev;
  while (r.beforeFrame(ev)) e.frame(ev, 0.1f);
  // Five frames of 0.1 s make up the wait; a sixth would give 0.6. The tolerance is for 0.1f,
  // which is not exactly a tenth.
  EXPECT_NEAR(e.time().realtime(), 0.5, 1e-6);
}

// The program itself: same script, same seed and step give the same trace, byte for byte.
std::string readAll(const fs::path& p) {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
  // empty string, so callers that compare two files must also check that there is something in
  // them.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The result is the wait status from std::system, not the exit code: 0 means success, and other
// codes are read with WEXITSTATUS. The arguments pass through the shell unquoted, so a space in a
// path would split it.
int run(const std::string& args) {
  return std::system((std::string(PEGDROP_BINARY) + " " + args + " >/dev/null 2>&1").c_str());
}

TEST(Headless, SameScriptGivesAnIdenticalTrace) {
  pdtest::TempDir tmp;  // of this process alone: other runs of the suite may go on at once
  const fs::path& dir = tmp.path();
  fs::path script = dir / "s.txt";
  std::ofstream(script) << "frames 30\ntap 270 700\nwait 1\nkey R\nframes 5\n";
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(run(fmt::format("--headless --seed 5 --script {} --trace {}", script.string(),
                              (dir / fmt::format("t{}.jsonl", i)).string())),
              0);
  std::string a = readAll(dir / "t0.jsonl"), b = readAll(dir / "t1.jsonl");
  // Two missing traces would both read as empty and compare equal.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

TEST(Headless, BadOptionsAndScriptsExitWithTwo) {
  pdtest::TempDir tmp;
  const fs::path& dir = tmp.path();
  std::ofstream(dir / "bad.txt") << "frames 1\nfly away\n";
  EXPECT_EQ(WEXITSTATUS(run("--headless --frames nope")), 2);
  EXPECT_EQ(WEXITSTATUS(run("--headless --window 12")), 2);
  EXPECT_EQ(WEXITSTATUS(run("--headless --start-scene Nowhere")), 2);
  EXPECT_EQ(WEXITSTATUS(run("--headless --script " + (dir / "missing.txt").string())), 2);
  EXPECT_EQ(WEXITSTATUS(run("--headless --script " + (dir / "bad.txt").string())), 2);
  // Nothing of the game runs for a bad script: not even the boot scene's first line.
  std::string out = (dir / "out.txt").string();
  // Started directly because run() throws standard output away, and here that output is what is
  // checked.
  std::system(fmt::format("{} --headless --script {} >{} 2>/dev/null", PEGDROP_BINARY,
                          (dir / "bad.txt").string(), out)
                  .c_str());
  EXPECT_EQ(readAll(out), "");
  EXPECT_EQ(WEXITSTATUS(run("--help")), 0);
}

}  // namespace
