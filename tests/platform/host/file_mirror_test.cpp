#include "platform/host/file_mirror.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/frames.h"
#include "common/temp_dir.h"
#include "platform/engine/engine.h"

using namespace pd;
namespace fs = std::filesystem;

namespace {

// A page's local storage, with a quota to run out of.
struct MemoryStore : KeyValueStore {
  std::map<std::string, std::string> values;
  bool full = false;
  int writes = 0;
  std::optional<std::string> get(const std::string& k) override {
    auto it = values.find(k);
    return it == values.end() ? std::nullopt : std::optional(it->second);
  }
  bool set(const std::string& k, const std::string& v) override {
    if (full) return false;
    ++writes;
    values[k] = v;
    return true;
  }
  void remove(const std::string& k) override { values.erase(k); }
  std::vector<std::string> keys(const std::string& prefix) override {
    std::vector<std::string> out;
    for (auto& [k, v] : values)
      if (k.rfind(prefix, 0) == 0) out.push_back(k);
    return out;
  }
};

std::string read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct FileMirrorTest : ::testing::Test {
  pdtest::TempDir tmp;
  std::string config = tmp / "config", data = tmp / "data";
  MemoryStore store;
  FileMirror mirror() { return FileMirror(store, "pegdrop:", {config, data}); }
  // A reload: the page's memory files are gone, the storage stays.
  void reload() {
    fs::remove_all(config);
    fs::remove_all(data);
  }
};

TEST(Base64, EncodesAndDecodesEveryLengthAndRefusesWhatIsNotBase64) {
  const std::pair<std::string, std::string> table[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xff", 2), "AP8="}};
  for (auto& [bytes, text] : table) {
    EXPECT_EQ(toBase64(bytes), text);
    EXPECT_EQ(fromBase64(text), bytes) << text;
  }
  for (const char* bad : {"Zg=", "Z===", "Zg=a", "Zm9v!A==", "=Zm9", "Zg==Zg=="})
    EXPECT_FALSE(fromBase64(bad)) << bad;
}

TEST_F(FileMirrorTest, FilesComeBackAfterAReloadAsTheyWereLeft) {
  auto m = mirror();
  m.restore();
  const std::string binary("SQLite\0\x01\xfe", 9);
  write(config + "/prefs.json", "{\"SoundVolume\":0.5}");
  write(data + "/journal.sqlite", binary);
  EXPECT_TRUE(m.sync().empty());
  EXPECT_EQ(store.values.size(), 2u);

  reload();
  EXPECT_TRUE(mirror().restore().empty());
  EXPECT_EQ(read(config + "/prefs.json"), "{\"SoundVolume\":0.5}");
  EXPECT_EQ(read(data + "/journal.sqlite"), binary);
}

TEST_F(FileMirrorTest, ChangesAreStoredOnceAndFilesGoneAreForgotten) {
  auto m = mirror();
  m.restore();
  write(config + "/prefs.json", "{\"A\":1}");
  m.sync();
  m.sync();
  EXPECT_EQ(store.writes, 1) << "an unchanged file is not stored again";
  // The same size as before: only the bytes tell the change.
  write(config + "/prefs.json", "{\"A\":2}");
  m.sync();
  EXPECT_EQ(store.writes, 2);
  // Set aside as corrupt, and a new file in its place: both are kept.
  fs::rename(config + "/prefs.json", config + "/prefs.json.corrupt");
  m.sync();
  EXPECT_FALSE(store.values.count("pegdrop:" + config + "/prefs.json"));
  EXPECT_TRUE(store.values.count("pegdrop:" + config + "/prefs.json.corrupt"));
  // Folders inside the kept ones are not kept.
  fs::create_directories(data + "/inbox");
  write(data + "/inbox/m.json", "{}");
  m.sync();
  EXPECT_EQ(store.values.size(), 1u);
}

TEST_F(FileMirrorTest, AFullStorageIsReportedOnceAndKeepsWhatItHeld) {
  auto m = mirror();
  m.restore();
  write(config + "/prefs.json", "{\"A\":1}");
  m.sync();
  store.full = true;
  write(config + "/prefs.json", "{\"A\":22}");
  auto first = m.sync();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NE(first[0].find("refuses"), std::string::npos) << first[0];
  EXPECT_TRUE(m.sync().empty()) << "the same problem is not reported every frame";
  EXPECT_EQ(fromBase64(store.values["pegdrop:" + config + "/prefs.json"]), "{\"A\":1}");
  store.full = false;
  EXPECT_TRUE(m.sync().empty());
  EXPECT_EQ(fromBase64(store.values["pegdrop:" + config + "/prefs.json"]), "{\"A\":22}");
}

TEST_F(FileMirrorTest, StoredValuesThatAreNotFilesOfTheFoldersAreLeftAlone) {
  store.values["pegdrop:" + config + "/prefs.json"] = "not base64!";
  store.values["pegdrop:" + tmp / "elsewhere.txt"] = toBase64("x");
  store.values["pegdrop:" + config + "/../escape.txt"] = toBase64("x");
  store.values["other:" + config + "/prefs.json"] = toBase64("x");
  auto m = mirror();
  EXPECT_EQ(m.restore().size(), 3u);
  EXPECT_FALSE(fs::exists(config + "/prefs.json"));
  EXPECT_FALSE(fs::exists(tmp / "elsewhere.txt"));
  EXPECT_FALSE(fs::exists(tmp / "escape.txt"));
  m.sync();
  EXPECT_EQ(store.values.size(), 4u) << "nothing stored is lost";
}

// A stored value that is not base64 cannot be the file it is kept for; it is set aside as the
// settings file's own rules set a broken file aside, so the game's next save of that file does
// not overwrite it.
TEST_F(FileMirrorTest, AValueThatIsNotBase64IsSetAsideAndOutlivesTheNextSave) {
  const std::string key = "pegdrop:" + config + "/prefs.json";
  store.values[key] = "not base64!";
  auto m = mirror();
  const auto problems = m.restore();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("not base64; set aside as " + config + "/prefs.json.corrupt"), std::string::npos)
      << problems[0];
  EXPECT_EQ(read(config + "/prefs.json.corrupt"), "not base64!");
  write(config + "/prefs.json", "{}");  // the game saves its settings
  m.sync();
  EXPECT_EQ(fromBase64(store.values[key]), "{}");
  EXPECT_EQ(fromBase64(store.values[key + ".corrupt"]), "not base64!") << "nothing stored is lost";
  // Broken again after a reload: the first one set aside is not overwritten by the second.
  store.values[key] = "also not base64!";
  reload();
  auto again = mirror();
  ASSERT_EQ(again.restore().size(), 1u);
  EXPECT_EQ(store.values[key], "also not base64!");
  EXPECT_EQ(fromBase64(store.values[key + ".corrupt"]), "not base64!");
}

// The settings come back through the settings file's own rules: a corrupt one is set aside and
// kept, the game starts with defaults, and both survive the next reload.
TEST_F(FileMirrorTest, CorruptSettingsAreSetAsideAndKeptAcrossReloads) {
  store.values["pegdrop:" + config + "/prefs.json"] = toBase64("{not json");
  auto m = mirror();
  m.restore();
  {
    Engine e;
    e.prefs().open(config + "/prefs.json");
    e.prefs().setFloat("MusicVolume", 0.35f);
    e.frame({}, pdtest::kFrame);
  }
  m.sync();
  reload();
  mirror().restore();
  EXPECT_EQ(read(config + "/prefs.json.corrupt"), "{not json");
  Engine e;
  e.prefs().open(config + "/prefs.json");
  EXPECT_FLOAT_EQ(e.prefs().getFloat("MusicVolume"), 0.35f);
}

}  // namespace
