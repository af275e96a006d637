/*
 * Checks how a SoundBank is filled: from the makers of a SoundDesign, then from WAV files in a
 * folder that replace clips by number. Some tests build a bank directly and call loadOverrides on
 * it, reading the outcome from the slots and the log. Others go through soundBank, which keeps one
 * bank per engine and takes the mixer's output and the installed settings into account. writeWav
 * supplies the sound files, with rates and lengths chosen to fall inside or outside the accepted
 * bounds.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "common/temp_dir.h"
#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_bank.h"
#include "platform/audio/synth.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

using namespace pd;
namespace fs = std::filesystem;

namespace {

// Writes a mono 16-bit PCM file: a 44-byte header, then the samples. The RIFF size leaves out its
// own first 8 bytes, hence 36 plus the data: 2400 samples are 4800 bytes of data, a RIFF size of
// 4836 and a file of 4844 bytes. Numbers go out in the machine's byte order, which must be
// little-endian for the format.
void writeWav(const fs::path& p, int rate, const std::vector<int16_t>& pcm) {
  std::ofstream f(p, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f << "RIFF";
  u32(36 + uint32_t(pcm.size() * 2));
  f << "WAVEfmt ";
  // The byte rate is rate * 2 because one mono frame takes 2 bytes.
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  f << "data";
  u32(uint32_t(pcm.size() * 2));
  f.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * 2));
}

// One tone of 0.01 s, which is 480 frames at 48000 Hz. Number 1 needs an effectCount of 2, since
// slots count from 0.
SoundDesign oneSound() {
  SoundDesign design;
  design.effectCount = 2;
  design.effects = {{1, [] {
                       synth::Buffer b(0.01);
                       synth::add(b, synth::Tone{});
                       return synth::finish("tone", std::move(b));
                     }}};
  return design;
}

TEST(SoundBank, IsMadeWithSamplesOnlyWhenSomeoneCanHearThem) {
  struct Case {
    AudioOutput output;
    bool samples;
  } cases[] = {{AudioOutput::Null, false}, {AudioOutput::Manual, true}};
  // The length must be 480 frames under both outputs; only the samples may be left out. Each case
  // has its own engine, because an engine keeps the bank it first made. Comparing addresses shows
  // the second call returned that same bank.
  for (const Case& c : cases) {
    Engine e;
    e.provide(std::make_unique<Mixer>(e, c.output));
    const SoundBank& bank = soundBank(e, oneSound);
    ASSERT_TRUE(bank.sfx()[1]);
    EXPECT_EQ(bank.sfx()[1]->frames, 480u);
    EXPECT_EQ(bank.sfx()[1]->samples.size(), c.samples ? 480u : 0u);
    EXPECT_EQ(&soundBank(e, oneSound), &bank) << "made once";
  }
}

TEST(SoundBank, FilesReplaceClipsByNumberAndBadOnesAreNamedAndSkipped) {
  pdtest::TempDir tmp;
  const fs::path& dir = tmp.path();
  // The value 16384 is half of the 16-bit full scale of 32768, so the decoded samples should be
  // near 0.5.
  writeWav(dir / "45.wav", 24000, std::vector<int16_t>(2400, 16384));  // 0.1 s at half the rate
  std::ofstream(dir / "7.wav") << "not a sound";
  std::ofstream(dir / "90.wav") << "out of range";
  std::ofstream(dir / "notes.txt") << "hello";

  // A small design: sound 7 is made, 45 is not.
  SoundDesign design;
  design.effectCount = 80;
  design.effects = {{7, [] { return makeClip("made", std::vector<float>(480, 0.25f)); }}};
  SoundBank b(design);
  // Kept to show later that the unreadable 7.wav left the very same clip in its slot, not merely a
  // similar one.
  const ClipRef before7 = b.sfx()[7];
  ASSERT_FALSE(b.sfx()[45]);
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
  // The checks below go by position, so the warnings must come in file name order: 7.wav, 90.wav,
  // notes.txt. 45.wav loads and adds none.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find((dir / "7.wav").string()), std::string::npos);
  EXPECT_NE(warnings[0].find("synthesized sound 7 is kept"), std::string::npos);
  EXPECT_NE(warnings[1].find("90.wav: ignored"), std::string::npos);
  EXPECT_NE(warnings[2].find("notes.txt: ignored"), std::string::npos);

  // A fresh log, so that the single entry expected can only come from this call.
  Log log2;
  EXPECT_EQ(b.loadOverrides((dir / "missing").string(), log2), 0);
  ASSERT_EQ(log2.entries().size(), 1u);
  EXPECT_NE(log2.entries()[0].text.find("not a folder"), std::string::npos);
  fs::remove_all(dir);
}

// Decoding and converting take many times a file's size: what the mixer cannot use is refused
// before, with a warning naming the file, and the game goes on with its own sound.
TEST(SoundBank, FilesBeyondTheMixersBoundsAreRefusedNotDecoded) {
  pdtest::TempDir tmp;
  const fs::path& dir = tmp.path();
  const std::pair<int, const char*> cases[] = {
      {1, "its rate of 1 Hz is outside 8000..192000 Hz"},
      {2, "its rate of 100 Hz is outside"},
      {3, "it lasts 40 s, at most 30"},
      {4, "it is too large (314572800 bytes, at most 16777216)"},
  };
  writeWav(dir / "1.wav", 1, std::vector<int16_t>(500'000, 1000));  // would be 400 hours at the mixer's rate
  // At 100 Hz these 5000 samples also last 50 s, over the limit of 30, yet the warning expected is
  // the one about the rate.
  writeWav(dir / "2.wav", 100, std::vector<int16_t>(5'000, 1000));
  writeWav(dir / "3.wav", 48000, std::vector<int16_t>(40 * 48000, 1000));
  writeWav(dir / "4.wav", 48000, std::vector<int16_t>(4800, 1000));
  // The header still describes 0.1 s at 48000 Hz; only the file's size is out of bounds.
  fs::resize_file(dir / "4.wav", 300u << 20);  // sparse: no disk is spent
  writeWav(dir / "5.wav", 44100, std::vector<int16_t>(4410, 1000));

  SoundDesign design;
  // Slots 0 to 5 with no makers at all: a filled slot can only have come from a file.
  design.effectCount = 6;
  SoundBank b(design);
  Log log;
  EXPECT_EQ(b.loadOverrides(dir.string(), log), 1);
  EXPECT_TRUE(b.sfx()[5]);
  for (auto& [id, problem] : cases) {
    EXPECT_FALSE(b.sfx()[id]) << id;
    const std::string file = (dir / fmt::format("{}.wav", id)).string();
    bool warned = false;
    for (const LogEntry& l : log.entries())
      warned = warned || (l.level == LogLevel::Warning && l.text.find(file + ": " + problem) != std::string::npos);
    EXPECT_TRUE(warned) << id << ": " << problem;
  }
}

TEST(SoundBank, HoldsWhatTheDesignMakesByNumber) {
  SoundDesign d;
  d.effectCount = 10;
  // Returns a maker, not a clip. The maker holds the bare pointer, which stays valid because the
  // names passed in are string literals.
  auto clip = [](const char* name) { return [name] { return makeClip(name, {0.5f}); }; };
  // With ten slots the last number is 9, so 10 and -1 both fall outside and must be dropped
  // without disturbing the others. Number 0 is a valid slot.
  d.effects = {{3, clip("three")}, {10, clip("past the end")}, {-1, clip("negative")}, {0, clip("zero")}};
  d.music = {clip("menu"), clip("match")};
  d.taunts = {clip("taunt")};
  SoundBank b(d);
  ASSERT_EQ(b.sfx().size(), 10u);
  EXPECT_EQ(b.sfx()[0]->name, "zero");
  EXPECT_EQ(b.sfx()[3]->name, "three");
  for (int i : {1, 2, 4, 9}) EXPECT_FALSE(b.sfx()[i]) << i;
  ASSERT_EQ(b.music().size(), 2u);
  EXPECT_EQ(b.music()[0]->name, "menu");
  EXPECT_EQ(b.music()[1]->name, "match");
  ASSERT_EQ(b.taunts().size(), 1u);
}

// Counts how often the design itself is asked for. soundBank is given the function, not its
// result, so a second call on the same engine can leave it uncalled.
int designsMade = 0;
SoundDesign countedDesign() {
  ++designsMade;
  SoundDesign d;
  d.effectCount = 8;
  d.effects = {{2, [] { return makeClip("made", {0.5f}); }}};
  return d;
}

TEST(SoundBank, TheEnginesBankIsMadeOnceWithTheFilesOfItsSettings) {
  pdtest::TempDir tmp;
  const fs::path& dir = tmp.path();
  // Number 5 has no maker in countedDesign, and number 2 has no file, so the names found there
  // tell the two sources apart.
  writeWav(dir / "5.wav", 48000, std::vector<int16_t>(480, 8000));
  Engine e;
  installAudio(e, {.useDevice = false, .soundsDir = dir.string(), .cacheFile = {}});
  designsMade = 0;
  const SoundBank& first = soundBank(e, countedDesign);
  const SoundBank& again = soundBank(e, countedDesign);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(designsMade, 1);
  ASSERT_TRUE(first.sfx()[5]);
  EXPECT_EQ(first.sfx()[5]->name, "5");
  EXPECT_EQ(first.sfx()[2]->name, "made");
  fs::remove_all(dir);
}

}  // namespace
