// The game's sound design: a clip for every sound number in use and none for the others, a
// chain that rises, music that loops without a seam.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "audio/sound_design.h"
#include "core/sound_numbers.h"

using namespace pd;
using namespace pegdrop;

namespace {

const SoundBank& bank() {
  static const SoundBank b(soundDesign());
  return b;
}

TEST(SoundDesign, EverySoundNumberInUseHasAClipAndTheRestAreEmpty) {
  std::set<int> used = {1,  4,  7,  8,  9,  13, 14, 16, 17, 18, 22, 24, 25, 28,
                        33, 42, 44, 45, 46, 47, 48, 50, 51, 53, 58, 62, 63, 64};
  for (int i = 65; i <= 79; ++i) used.insert(i);
  ASSERT_EQ(bank().sfx().size(), size_t(sfx::kCount));
  std::set<std::string> names;
  for (int i = 0; i < sfx::kCount; ++i) {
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

TEST(SoundDesign, ChainChimesRiseInPitch) {
  // The dominant period, by counting upward zero crossings in the first 50 ms.
  auto crossings = [](const ClipRef& c) {
    int n = 0;
    for (size_t i = 1; i < size_t(kAudioRate / 20); ++i) n += c->samples[i - 1] < 0 && c->samples[i] >= 0;
    return n;
  };
  for (int i = 66; i <= 79; ++i) EXPECT_GT(crossings(bank().sfx()[i]), crossings(bank().sfx()[i - 1])) << i;
}

TEST(SoundDesign, MusicLoopsWithoutASeam) {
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
  EXPECT_NE(bank().music()[music::kMenuTrack]->name, bank().music()[music::kMatchTrack]->name);
}

// A run that nobody hears keeps only the clips' lengths; they must be the lengths of the made
// clips to the frame, or sounds would end at other moments with and without a device.
TEST(SoundDesign, ABankForNobodyHasTheSameClipsWithoutTheirSamples) {
  const SoundBank unheard(soundDesign(), SoundBank::Samples::LengthsOnly);
  auto same = [](const std::vector<ClipRef>& made, const std::vector<ClipRef>& measured, const char* what) {
    ASSERT_EQ(made.size(), measured.size()) << what;
    for (size_t i = 0; i < made.size(); ++i) {
      ASSERT_EQ(bool(made[i]), bool(measured[i])) << what << " " << i;
      if (!made[i]) continue;
      EXPECT_EQ(measured[i]->name, made[i]->name) << what << " " << i;
      EXPECT_EQ(measured[i]->rate, made[i]->rate) << what << " " << i;
      EXPECT_EQ(measured[i]->frames, made[i]->samples.size()) << what << " " << i;
      EXPECT_TRUE(measured[i]->samples.empty()) << what << " " << i;
    }
  };
  same(bank().sfx(), unheard.sfx(), "sound");
  same(bank().music(), unheard.music(), "music");
  same(bank().taunts(), unheard.taunts(), "taunt");
}

}  // namespace
