/*
 * Drives the engine's preferences against real files in a temporary folder: values are set, a
 * frame writes them, and a second Engine reads them back. A changed value stays marked as dirty
 * until a write succeeds, so a failed write is tried again in later frames. The tests also cover
 * files that cannot be used: broken ones are renamed and kept, single values out of range are left
 * out, and paths that are not regular files are refused. Most tests share the fixture's folder,
 * which is emptied before and after each one.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "common/frames.h"
#include "common/temp_dir.h"
#include "platform/engine/engine.h"

using namespace pd;
namespace fs = std::filesystem;

namespace {

// Whether a temporary file of a write is left beside path.
bool temporaryLeftBeside(const fs::path& path) {
  // With the error code, a folder that cannot be listed gives an empty loop and the answer false
  // instead of an exception.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(path.parent_path(), ec))
    if (e.path().extension() == ".tmp") return true;
  return false;
}

struct PrefsTest : ::testing::Test {
  pdtest::TempDir tmp;
  // Built from tmp, and file from dir. Members are initialized in the order they are declared, so
  // these three must keep theirs.
  fs::path dir = tmp.path() / "prefs";
  // Neither prefs nor sub exists at first, so the write has to make both folders.
  std::string file = (dir / "sub" / "prefs.json").string();
  void SetUp() override { fs::remove_all(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(PrefsTest, ValuesSurviveAReloadAndReachDiskByTheEndOfTheFrame) {
  {
    Engine e;
    e.prefs().open(file);
    e.prefs().setInt("Inited", 1);
    e.prefs().setFloat("SoundVolume", 0.25f);
    // Setting a value changes memory only; the file appears when the frame runs.
    EXPECT_FALSE(fs::exists(file));
    e.frame({}, pdtest::kFrame);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(temporaryLeftBeside(file));
  }
  Engine e;
  e.prefs().open(file);
  EXPECT_TRUE(e.prefs().hasKey("Inited"));
  EXPECT_EQ(e.prefs().getInt("Inited"), 1);
  EXPECT_FLOAT_EQ(e.prefs().getFloat("SoundVolume"), 0.25f);
  EXPECT_FALSE(e.prefs().hasKey("MusicVolume"));
  EXPECT_FLOAT_EQ(e.prefs().getFloat("MusicVolume", 0.7f), 0.7f);
}

// Each process writes through a temporary file of its own; one a killed process left is
// removed at the next start, one of a process still writing is left to it.
TEST_F(PrefsTest, TemporariesOfDeadProcessesAreRemovedAndLiveOnesKept) {
  fs::create_directories(fs::path(file).parent_path());
  // The child ends at once, which gives a process number that was real and is now free. _Exit
  // leaves out the exit handlers and the buffered output the child copied from the test program.
  pid_t dead = ::fork();
  if (dead == 0) std::_Exit(0);
  // Until it is waited for, an ended child still holds its process number and would pass for a
  // running one.
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  // A temporary is named after the file and the writing process. The parent of the test program
  // serves as a process that is alive and is not this one.
  const std::string stale = fmt::format("{}.{}.tmp", file, dead), live = fmt::format("{}.{}.tmp", file, ::getppid());
  const std::string other = file + ".notes.tmp";
  // Cut off in the middle of a value, like a write that was interrupted.
  for (const std::string& t : {stale, live, other}) std::ofstream(t) << "{\"Inited\": ";
  Engine e;
  ASSERT_EQ(e.prefs().open(file), "");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other)) << "not a temporary of ours";
}

TEST_F(PrefsTest, CorruptFilesAreSetAsideWithAWarning) {
  // Among these are broken syntax, a list where an object belongs, and a text where a volume
  // belongs. A value of the wrong type condemns the whole file, unlike a number out of range,
  // which costs only its own key.
  const char* bad[] = {"{not json", "[1, 2]", "{\"SoundVolume\": \"loud\"}", ""};
  for (const char* text : bad) {
    // Without a fresh folder, the .corrupt file of an earlier round would satisfy the check for
    // this one.
    fs::remove_all(dir);
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << text;
    Engine e;
    e.prefs().open(file);
    EXPECT_FALSE(e.prefs().hasKey("SoundVolume")) << text;
    ASSERT_EQ(e.log().entries().size(), 1u) << text;
    EXPECT_EQ(e.log().entries()[0].level, LogLevel::Warning);
    EXPECT_NE(e.log().entries()[0].text.find(file), std::string::npos) << "the warning names the file";
    EXPECT_TRUE(fs::exists(file + ".corrupt")) << text;
    // The bad file is renamed, not copied, which leaves the path free for the next write.
    EXPECT_FALSE(fs::exists(file));
    // The game goes on, and a new value is written normally.
    e.prefs().setInt("Inited", 1);
    e.frame({}, pdtest::kFrame);
    EXPECT_TRUE(fs::exists(file));
  }
}

TEST_F(PrefsTest, ASecondCorruptFileDoesNotOverwriteTheFirst) {
  fs::create_directories(fs::path(file).parent_path());
  // The first round's file becomes .corrupt. The second round finds that name taken and goes on to
  // .corrupt-1.
  for (int i = 0; i < 2; ++i) {
    std::ofstream(file) << "garbage " << i;
    Engine e;
    e.prefs().open(file);
  }
  EXPECT_TRUE(fs::exists(file + ".corrupt"));
  EXPECT_TRUE(fs::exists(file + ".corrupt-1"));
}

TEST_F(PrefsTest, UnwritableFolderWarnsAndKeepsTheValue) {
  fs::create_directories(dir);
  // A regular file in the place of a folder makes the path impossible for any user, while folder
  // permissions would not stop a test run as root.
  std::ofstream(dir / "blocker") << "a file where a folder should be";
  Engine e;
  e.prefs().open((dir / "blocker" / "prefs.json").string());
  e.prefs().setInt("Inited", 1);
  e.frame({}, pdtest::kFrame);
  EXPECT_EQ(e.prefs().getInt("Inited"), 1);
  // The value still counts as unsaved, so a later frame can try the write again.
  EXPECT_TRUE(e.prefs().dirty());
  ASSERT_FALSE(e.log().entries().empty());
  EXPECT_EQ(e.log().entries().back().level, LogLevel::Warning);
}

}  // namespace

namespace {

TEST_F(PrefsTest, ValuesOutOfRangeAreLeftOutOneByOne) {
  // 1e39 is beyond the largest float, about 3.4e38. 4294967296 is 2^32 and would become 0 if cut
  // to 32 bits, 18446744073709551615 is 2^64 - 1 and would become -1, and -2147483649 is one below
  // the smallest int. Each must be refused, not wrapped.
  struct Case {
    const char* text;
    const char* refused;
  } cases[] = {
      {R"({"SoundVolume": 1e39, "MusicVolume": 0.5, "Texts": {"CommunityUrl": "https://x.org"}})",
       "SoundVolume"},
      {R"({"SoundVolume": -1e39, "MusicVolume": 0.5, "Texts": {"CommunityUrl": "https://x.org"}})",
       "SoundVolume"},
      {R"({"Inited": 4294967296, "MusicVolume": 0.5, "Texts": {"CommunityUrl": "https://x.org"}})", "Inited"},
      {R"({"Inited": 18446744073709551615, "MusicVolume": 0.5, "Texts": {"CommunityUrl": "https://x.org"}})",
       "Inited"},
      {R"({"Inited": -2147483649, "MusicVolume": 0.5, "Texts": {"CommunityUrl": "https://x.org"}})",
       "Inited"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << c.text;
    {
      Engine e;
      e.prefs().open(file);
      EXPECT_FALSE(e.prefs().hasKey(c.refused)) << c.text;
      EXPECT_FLOAT_EQ(e.prefs().getFloat("MusicVolume"), 0.5f) << c.text;
      // Text values sit in an object of their own inside the file, but are read by their plain
      // key.
      EXPECT_EQ(e.prefs().getString("CommunityUrl"), "https://x.org") << c.text;
      EXPECT_FALSE(fs::exists(file + ".corrupt")) << c.text;
      ASSERT_EQ(e.log().entries().size(), 1u) << c.text;
      EXPECT_NE(e.log().entries()[0].text.find(c.refused), std::string::npos) << "the warning names the key";
      // A change is needed to have the file written again, this time without the refused key.
      e.prefs().setInt("IsHapticEnabled", 0);
      e.frame({}, pdtest::kFrame);
    }
    // What was written back reads again, whole and without a warning.
    Engine e;
    e.prefs().open(file);
    EXPECT_TRUE(e.log().entries().empty()) << c.text;
    // The fallback is 1, so reading 0 proves that the key was stored.
    EXPECT_EQ(e.prefs().getInt("IsHapticEnabled", 1), 0) << c.text;
    EXPECT_EQ(e.prefs().getString("CommunityUrl"), "https://x.org") << c.text;
  }
}

TEST_F(PrefsTest, ANumberTheFileCannotHoldIsNotStored) {
  Engine e;
  e.prefs().open(file);
  e.prefs().setFloat("SoundVolume", 0.5f);
  // JSON has no way to write infinity or NaN. The call leaves the value set before it in place.
  for (float bad : {INFINITY, -INFINITY, NAN}) e.prefs().setFloat("SoundVolume", bad);
  EXPECT_FLOAT_EQ(e.prefs().getFloat("SoundVolume"), 0.5f);
  // A float read as an int saturates instead of overflowing.
  e.prefs().setFloat("Big", 3e38f);
  e.prefs().setFloat("Small", -3e38f);
  // Converting a float outside the range of int is undefined in C++, so the value has to be
  // limited before the conversion: 3e38 gives 2147483647.
  EXPECT_EQ(e.prefs().getInt("Big"), INT32_MAX);
  EXPECT_EQ(e.prefs().getInt("Small"), INT32_MIN);
}

// A float is written in its own shortest form, never widened to a double's digits, and reads
// back as the very same float.
TEST_F(PrefsTest, FloatsAreWrittenShortAndReadBackExactly) {
  // Widened to a double, 0.35f would be written as 0.3499999940395355. The last row is the
  // smallest float above zero, which one digit is enough to name.
  const std::pair<float, const char*> cases[] = {{0.35f, "0.35"},
                                                 {0.1f, "0.1"},
                                                 {0.7f, "0.7"},
                                                 {1.f, "1.0"},
                                                 {1e-7f, "1e-07"},
                                                 {-2.5e-3f, "-0.0025"},
                                                 {3.4028235e38f, "3.4028234663852886e+38"},
                                                 {1.4e-45f, "1e-45"}};
  for (auto [value, written] : cases) {
    Engine e;
    e.prefs().open(file);
    e.prefs().setFloat("MusicVolume", value);
    e.frame({}, pdtest::kFrame);
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find(std::string("\"MusicVolume\": ") + written), std::string::npos) << text;
    Engine again;
    again.prefs().open(file);
    // Compared with exact equality, since EXPECT_FLOAT_EQ would accept a neighbouring float.
    EXPECT_EQ(again.prefs().getFloat("MusicVolume"), value) << written;
  }
}

TEST_F(PrefsTest, AnUnwritableFileWarnsOncePerProblem) {
  fs::create_directories(dir);
  std::ofstream(dir / "blocker") << "a file where a folder should be";
  const std::string path = (dir / "blocker" / "prefs.json").string();
  Engine e;
  e.prefs().open(path);
  auto warnings = [&] {
    int n = 0;
    // Only warnings are counted, so the message about the mended file further down does not change
    // the number.
    for (auto& l : e.log().entries()) n += l.level == LogLevel::Warning;
    return n;
  };
  // Each round changes the value and fails to write it for the same reason.
  for (int i = 0; i < 100; ++i) {
    e.prefs().setInt("Frame", i);
    e.frame({}, pdtest::kFrame);
  }
  EXPECT_EQ(warnings(), 1) << "one warning, not one a frame";
  // Another problem is worth another warning.
  fs::remove(dir / "blocker");
  // The parent can now be made, but a folder stands where the file belongs, so the write fails for
  // a new reason.
  fs::create_directories(path);
  // Nothing is set here; the unsaved value alone makes the frames try again.
  pdtest::runFrames(e, 10);
  EXPECT_EQ(warnings(), 2);
  EXPECT_NE(e.log().entries().back().text.find("folder"), std::string::npos) << e.log().entries().back().text;
  // Mended: the value reaches the disk and the log says so once.
  fs::remove(path);
  // The value left from the loop's last round, 99, is written without being set again.
  pdtest::runFrames(e, 10);
  EXPECT_EQ(warnings(), 2);
  EXPECT_FALSE(e.prefs().dirty());
  EXPECT_TRUE(e.log().contains("preferences file " + path + " is written again"));
  Engine again;
  again.prefs().open(path);
  EXPECT_EQ(again.prefs().getInt("Frame"), 99);
}

TEST_F(PrefsTest, WhatIsNotARegularFileIsRefusedAndLeftAlone) {
  fs::create_directories(dir);
  const fs::path folder = dir / "folder", fifo = dir / "fifo", link = dir / "link";
  fs::create_directories(folder);
  // Opening a FIFO to read normally waits for a writer, and here none comes, so the kind of file
  // must be known before it is opened.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The link is judged by what it points to, so it is reported as a FIFO too.
  fs::create_symlink(fifo, link);
  const std::pair<fs::path, const char*> cases[] = {
      {folder, "is a folder"}, {fifo, "is a FIFO"}, {link, "is a FIFO"}};
  for (const auto& [path, problem] : cases) {
    Engine e;
    std::string err = e.prefs().open(path.string());
    EXPECT_NE(err.find(path.string()), std::string::npos) << err;
    EXPECT_NE(err.find(problem), std::string::npos) << err;
    // After a refused open, a changed value and a frame must not put a file in the path's place.
    e.prefs().setInt("Inited", 1);
    e.frame({}, pdtest::kFrame);
    // symlink_status looks at the link itself, so a link that had been replaced by a regular file
    // would be noticed.
    EXPECT_EQ(fs::symlink_status(path).type(), path == link   ? fs::file_type::symlink
                                               : path == fifo ? fs::file_type::fifo
                                                              : fs::file_type::directory);
    EXPECT_FALSE(fs::exists(path.string() + ".corrupt"));
    EXPECT_FALSE(temporaryLeftBeside(path));
  }
}

}  // namespace
