#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/frames.h"
#include "platform/engine/engine.h"

using namespace pd;
namespace fs = std::filesystem;

namespace {

struct PrefsTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("pegdrop-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
    EXPECT_FALSE(fs::exists(file));
    e.frame({}, pdtest::kFrame);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file + ".tmp"));
  }
  Engine e;
  e.prefs().open(file);
  EXPECT_TRUE(e.prefs().hasKey("Inited"));
  EXPECT_EQ(e.prefs().getInt("Inited"), 1);
  EXPECT_FLOAT_EQ(e.prefs().getFloat("SoundVolume"), 0.25f);
  EXPECT_FALSE(e.prefs().hasKey("MusicVolume"));
  EXPECT_FLOAT_EQ(e.prefs().getFloat("MusicVolume", 0.7f), 0.7f);
}

TEST_F(PrefsTest, CorruptFilesAreSetAsideWithAWarning) {
  const char* bad[] = {"{not json", "[1, 2]", "{\"SoundVolume\": \"loud\"}", ""};
  for (const char* text : bad) {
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
    EXPECT_FALSE(fs::exists(file));
    // The game goes on, and a new value is written normally.
    e.prefs().setInt("Inited", 1);
    e.frame({}, pdtest::kFrame);
    EXPECT_TRUE(fs::exists(file));
  }
}

TEST_F(PrefsTest, ASecondCorruptFileDoesNotOverwriteTheFirst) {
  fs::create_directories(fs::path(file).parent_path());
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
  std::ofstream(dir / "blocker") << "a file where a folder should be";
  Engine e;
  e.prefs().open((dir / "blocker" / "prefs.json").string());
  e.prefs().setInt("Inited", 1);
  e.frame({}, pdtest::kFrame);
  EXPECT_EQ(e.prefs().getInt("Inited"), 1);
  EXPECT_TRUE(e.prefs().dirty());
  ASSERT_FALSE(e.log().entries().empty());
  EXPECT_EQ(e.log().entries().back().level, LogLevel::Warning);
}

}  // namespace
