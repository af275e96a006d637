#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/audio/sound_bank.h"
#include "platform/engine/log.h"

using namespace pd;
namespace fs = std::filesystem;

namespace {

const SoundBank& bank() {
  static const SoundBank b;
  return b;
}

TEST(SoundBank, EverySoundNumberInUseHasAClipAndTheRestAreEmpty) {
  std::set<int> used = {1,  4,  7,  8,  9,  13, 14, 16, 17, 18, 22, 24, 25, 28,
                        33, 42, 44, 45, 46, 47, 48, 50, 51, 53, 58, 62, 63, 64};
  for (int i = 65; i <= 79; ++i) used.insert(i);
  ASSERT_EQ(bank().sfx().size(), size_t(SoundBank::kSfxCount));
  std::set<std::string> names;
  for (int i = 0; i < SoundBank::kSfxCount; ++i) {
    const ClipRef& c = bank().sfx()[i];
    ASSERT_EQ(bool(c), used.count(i) == 1) << "sound " << i;
    if (!c) continue;
    names.insert(c->name);
    EXPECT_GT(c->length(), 0.03) << "sound " << i;
    // The count-up roll lasts as long as the count-up; every other effect is short.
    EXPECT_LT(c->length(), i == 24 ? 4.0 : 2.0) << "sound " << i;
    float peak = 0;
    for (float x : c->samples) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.3f) << "sound " << i;
    EXPECT_LE(peak, 1.f) << "sound " << i;
    EXPECT_LT(std::fabs(c->samples.back()), 1e-3f) << "sound " << i << " ends with a click";
  }
  EXPECT_EQ(names.size(), used.size());
  EXPECT_EQ(bank().taunts().size(), 3u);
}

TEST(SoundBank, ChainChimesRiseInPitch) {
  // The dominant period, by counting upward zero crossings in the first 50 ms.
  auto crossings = [](const ClipRef& c) {
    int n = 0;
    for (size_t i = 1; i < size_t(kAudioRate / 20); ++i) n += c->samples[i - 1] < 0 && c->samples[i] >= 0;
    return n;
  };
  for (int i = 66; i <= 79; ++i) EXPECT_GT(crossings(bank().sfx()[i]), crossings(bank().sfx()[i - 1])) << i;
}

TEST(SoundBank, MusicLoopsWithoutASeam) {
  ASSERT_GE(bank().music().size(), 2u);
  for (const ClipRef& m : bank().music()) {
    const auto& s = m->samples;
    ASSERT_GT(m->length(), 5.0) << m->name;
    // Across the seam the wave moves no more than it does between neighbouring samples inside.
    float biggest = 0;
    for (size_t i = 1; i < s.size(); ++i) biggest = std::max(biggest, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), biggest) << m->name;
    EXPECT_GT(std::fabs(s.back()), 1e-4f) << m->name << " fades out instead of carrying into the loop";
  }
  EXPECT_NE(bank().music()[SoundBank::kMenuTrack]->name, bank().music()[SoundBank::kMatchTrack]->name);
}

void writeWav(const fs::path& p, int rate, const std::vector<int16_t>& pcm) {
  std::ofstream f(p, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f << "RIFF";
  u32(36 + uint32_t(pcm.size() * 2));
  f << "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  f << "data";
  u32(uint32_t(pcm.size() * 2));
  f.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * 2));
}

TEST(SoundBank, FilesReplaceClipsByNumberAndBadOnesAreNamedAndSkipped) {
  fs::path dir = fs::temp_directory_path() / "pegdrop-sounds-test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  writeWav(dir / "45.wav", 24000, std::vector<int16_t>(2400, 16384));  // 0.1 s at half the rate
  std::ofstream(dir / "7.wav") << "not a sound";
  std::ofstream(dir / "90.wav") << "out of range";
  std::ofstream(dir / "notes.txt") << "hello";

  SoundBank b;
  const ClipRef before7 = b.sfx()[7];
  Log log;
  EXPECT_EQ(b.loadOverrides(dir.string(), log), 1);
  ASSERT_TRUE(b.sfx()[45]);
  EXPECT_EQ(b.sfx()[45]->name, "45");
  EXPECT_NEAR(b.sfx()[45]->length(), 0.1, 0.002);
  EXPECT_NEAR(b.sfx()[45]->samples[1000], 0.5f, 0.01f);
  EXPECT_EQ(b.sfx()[7], before7);

  std::vector<std::string> warnings;
  for (const LogEntry& l : log.entries())
    if (l.level == LogLevel::Warning) warnings.push_back(l.text);
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find((dir / "7.wav").string()), std::string::npos);
  EXPECT_NE(warnings[0].find("synthesized sound 7 is kept"), std::string::npos);
  EXPECT_NE(warnings[1].find("90.wav: ignored"), std::string::npos);
  EXPECT_NE(warnings[2].find("notes.txt: ignored"), std::string::npos);

  Log log2;
  EXPECT_EQ(b.loadOverrides((dir / "missing").string(), log2), 0);
  ASSERT_EQ(log2.entries().size(), 1u);
  EXPECT_NE(log2.entries()[0].text.find("not a folder"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
