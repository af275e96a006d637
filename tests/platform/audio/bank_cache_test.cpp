/*
 * Checks that a sound bank written to a cache file comes back unchanged, and that a cache which
 * does not fit is turned down. The tests share smallDesign, whose makers go through counted and so
 * raise makersRun; that count tells a bank read from disk from one made anew. The round trip and
 * the unfit cases call writeBankCache and readBankCache directly, with one log for both calls. The
 * last test goes through soundBank on whole engines, each run sharing or not sharing a cache path
 * with the one before.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/temp_dir.h"
#include "platform/audio/audio.h"
#include "platform/audio/bank_cache.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_bank.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

using namespace pd;
namespace fs = std::filesystem;

namespace {

// The sound bank runs its makers on threads of its own.
std::atomic<int> makersRun = 0;

// The samples rise by 0.001 from -0.3 and start again after 997 frames, so a shifted or swapped
// sample shows up in a comparison. Frame 0 gives -0.3, frame 299 about -0.001.
ClipRef counted(std::string name, int frames, int rate = kAudioRate) {
  ++makersRun;
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[size_t(i)] = 0.001f * float(i % 997) - 0.3f;
  return makeClip(std::move(name), std::move(s), rate);
}

// Numbers 1 and 3 of five slots have makers, so 0, 2 and 4 stay empty and the cache has gaps to
// preserve. Clip "one" has a rate of its own, which must survive the round trip as well. Making
// the samples of one bank runs four makers: two effects, one tune, one taunt.
SoundDesign smallDesign() {
  SoundDesign d;
  d.effectCount = 5;
  d.effects = {{1, [] { return counted("one", 300, 44100); }}, {3, [] { return counted("three", 7); }}};
  d.music = {[] { return counted("tune", 5000); }};
  d.taunts = {[] { return counted("taunt", 40); }};
  return d;
}

// An empty slot must be empty on both sides. The ASSERTs keep the loop from indexing past the
// shorter list or dereferencing an empty clip, but they leave only this helper: the calling test
// runs on.
void expectSameClips(const std::vector<ClipRef>& a, const std::vector<ClipRef>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(bool(a[i]), bool(b[i])) << i;
    if (!a[i]) continue;
    EXPECT_EQ(a[i]->name, b[i]->name);
    EXPECT_EQ(a[i]->rate, b[i]->rate);
    EXPECT_EQ(a[i]->frames, b[i]->frames);
    EXPECT_EQ(a[i]->samples, b[i]->samples) << a[i]->name << ": every sample, bit for bit";
  }
}

std::vector<std::string> warnings(const Log& log) {
  std::vector<std::string> out;
  for (const LogEntry& l : log.entries())
    if (l.level == LogLevel::Warning) out.push_back(l.text);
  return out;
}

TEST(BankCache, GivesBackEveryClipAsItWasMade) {
  pdtest::TempDir dir;
  const fs::path file = dir.path() / "sounds.bank";
  const SoundBank made(smallDesign());
  Log log;
  ASSERT_TRUE(writeBankCache(file.string(), "build-1", made, log));
  auto kept = readBankCache(file.string(), "build-1", smallDesign(), log);
  ASSERT_TRUE(kept);
  expectSameClips(made.sfx(), kept->sfx());
  expectSameClips(made.music(), kept->music());
  expectSameClips(made.taunts(), kept->taunts());
  EXPECT_TRUE(warnings(log).empty());
}

// One way for a cache to be unusable. The file is written with key "build-1" and smallDesign
// whatever the case says; key and design here are what the reader asks for, so a case can differ
// in the file, the key or the design.
struct Unfit {
  const char* name;
  std::function<void(const fs::path& file)> spoil;
  std::string key = "build-1";
  std::function<SoundDesign()> design = smallDesign;
  const char* warning = nullptr;  // null: passed over without a word
};

class UnfitCache : public ::testing::TestWithParam<Unfit> {};

TEST_P(UnfitCache, IsNotUsed) {
  const Unfit& c = GetParam();
  pdtest::TempDir dir;
  const fs::path file = dir.path() / "sounds.bank";
  Log log;
  ASSERT_TRUE(writeBankCache(file.string(), "build-1", SoundBank(smallDesign()), log));
  // The damage has to fall between the write and the read, on a file already proven to have been
  // written.
  c.spoil(file);
  EXPECT_FALSE(readBankCache(file.string(), c.key, c.design(), log));
  const auto w = warnings(log);
  if (!c.warning) {
    EXPECT_TRUE(w.empty());
    return;
  }
  // One fault gives one warning, which must name both the file and the reason. The ASSERT also
  // guards w[0] below.
  ASSERT_EQ(w.size(), 1u);
  EXPECT_NE(w[0].find(file.string()), std::string::npos) << w[0];
  EXPECT_NE(w[0].find(c.warning), std::string::npos) << w[0];
}

// Changes one bit in place. XOR with 0x10 cannot leave the byte as it was, so the file differs
// while its size stays the same. The seekp is needed twice over: the read moved the position on by
// one, and a file stream must be repositioned between reading and writing.
void flipByte(const fs::path& f, uint64_t at) {
  std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
  io.seekg(std::streamoff(at));
  char b = 0;
  io.read(&b, 1);
  io.seekp(std::streamoff(at));
  b = char(b ^ 0x10);
  io.write(&b, 1);
}

// The first two cases leave warning null: another build's key and a missing file are ordinary
// events, not damage. The others expect a reason in the log.
INSTANTIATE_TEST_SUITE_P(
    BankCache, UnfitCache,
    ::testing::Values(Unfit{"AnotherBuilds", [](const fs::path&) {}, "build-2"},
                      Unfit{"Missing", [](const fs::path& f) { fs::remove(f); }},
                      Unfit{"OneSampleChanged", [](const fs::path& f) { flipByte(f, fs::file_size(f) / 2); },
                            "build-1", smallDesign, "damaged"},
                      Unfit{"CutShort", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 9); },
                            "build-1", smallDesign, "damaged"},
                      Unfit{"LongerThanWritten",
                            [](const fs::path& f) { std::ofstream(f, std::ios::app) << "x"; }, "build-1",
                            smallDesign, "damaged"},
                      Unfit{"ForOtherSounds", [](const fs::path&) {}, "build-1",
                            [] {
                              // Moves the second effect from number 3 to 4, still inside the five
                              // slots. The number of clips is the same, so only the numbering can
                              // give the mismatch away.
                              SoundDesign d = smallDesign();
                              d.effects[1].first = 4;
                              return d;
                            },
                            "made for other sounds"},
                      Unfit{"NotACache", [](const fs::path& f) { std::ofstream(f) << "hello"; }, "build-1",
                            smallDesign, "not a sound cache"},
                      Unfit{"AFolder",
                            [](const fs::path& f) {
                              fs::remove(f);
                              fs::create_directory(f);
                            },
                            "build-1", smallDesign, "not a file"}),
    [](const auto& info) { return std::string(info.param.name); });

// An engine with audio set up as for one run of the game. The mixer is provided before
// installAudio, which keeps a mixer that is already there; that is how the run gets the chosen
// output.
struct GameRun {
  Engine e;
  explicit GameRun(AudioOutput output, const fs::path& cache) {
    e.provide(std::make_unique<Mixer>(e, output));
    installAudio(e, {.useDevice = false, .soundsDir = {}, .cacheFile = cache.string()});
  }
};

TEST(BankCache, AHeardBankIsMadeOnceForEveryRunOfTheBuild) {
  if (buildIdentity().empty()) GTEST_SKIP() << "this build has no identity: nothing is kept";
  pdtest::TempDir dir;
  const fs::path file = dir.path() / "kept" / "sounds.bank";
  // The counter is shared with the other tests of this process, so it is cleared before the count
  // of 4 is checked.
  makersRun = 0;
  GameRun first(AudioOutput::Manual, file);
  const SoundBank& made = soundBank(first.e, smallDesign);
  EXPECT_EQ(makersRun.load(), 4);
  ASSERT_TRUE(fs::is_regular_file(file));

  GameRun second(AudioOutput::Manual, file);
  const SoundBank& kept = soundBank(second.e, smallDesign);
  EXPECT_EQ(makersRun.load(), 4) << "read back, not made";
  expectSameClips(made.music(), kept.music());
  expectSameClips(made.sfx(), kept.sfx());

  // A run nobody hears neither reads nor writes it.
  const fs::path other = dir.path() / "unheard" / "sounds.bank";
  GameRun unheard(AudioOutput::Null, other);
  soundBank(unheard.e, smallDesign);
  EXPECT_FALSE(fs::exists(other));

  // Where nothing can be written, the bank is made all the same.
  const fs::path blocked = dir.path() / "a-file";
  // A regular file stands where the cache's folder would have to be, so a path below it cannot be
  // created. The temporary stream closes at the end of the statement.
  std::ofstream(blocked) << "in the way";
  GameRun stuck(AudioOutput::Manual, blocked / "sounds.bank");
  EXPECT_EQ(soundBank(stuck.e, smallDesign).sfx()[1]->samples.size(), 300u);
  ASSERT_EQ(warnings(stuck.e.log()).size(), 1u);
  EXPECT_NE(warnings(stuck.e.log())[0].find("cannot be written"), std::string::npos);
}

}  // namespace
