// Listening by measurement: a bot match written with --audio-out, its file read back against
// the trace's sounds. The mix stays below full scale, every sound is heard, the chimes of a
// shot's chain rise, and the music is ducked at the end.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/program.h"
#include "common/temp_dir.h"
#include "core/sound_numbers.h"
#include "platform/audio/clip.h"
#include "platform/audio/mixer.h"

namespace {

struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<float> samples;  // interleaved
};

Wav readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string d = s.str();
  Wav w;
  if (d.size() < 44 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 8, "WAVEfmt ") != 0) return w;
  auto u16 = [&](size_t at) { return int(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8); };
  auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
  w.format = u16(20);
  w.channels = u16(22);
  w.rate = int(u32(24));
  w.bits = u16(34);
  const uint32_t bytes = u32(40);
  if (d.size() < 44 + size_t(bytes)) return w;
  w.samples.resize(bytes / 4);
  std::memcpy(w.samples.data(), d.data() + 44, bytes);
  return w;
}

struct Sound {
  double at;
  int id;
};

// Root mean square of the left channel over [from, from + seconds).
double rms(const Wav& w, double from, double seconds) {
  const size_t a = size_t(std::max(0.0, from) * w.rate), b = std::min(w.samples.size() / 2, a + size_t(seconds * w.rate));
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(w.samples[2 * i]) * w.samples[2 * i];
  return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

// Power of the left channel at frequency f over [from, from + seconds), Hann-windowed.
double power(const Wav& w, double from, double seconds, double f) {
  const size_t a = size_t(std::max(0.0, from) * w.rate), n = size_t(seconds * w.rate);
  if (a + n > w.samples.size() / 2) return 0;
  double re = 0, im = 0;
  for (size_t i = 0; i < n; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1));
    const double x = w.samples[2 * (a + i)] * hann, phase = 2 * M_PI * f * double(i) / w.rate;
    re += x * std::cos(phase);
    im += x * std::sin(phase);
  }
  return re * re + im * im;
}

// The pitch of a sound that starts at t, heard over the others: the frequency whose power grew
// most from the 40 ms before it to the 40 ms after.
double pitchOfNewSound(const Wav& w, double t) {
  constexpr double kWindow = 0.04;
  double best = 0, bestGain = -1;
  for (double f = 200; f <= 5000; f += 5) {
    const double gain = power(w, t, kWindow, f) - power(w, t - kWindow, kWindow, f);
    if (gain > bestGain) best = f, bestGain = gain;
  }
  return best;
}

TEST(AudioOut, ABotMatchStaysBelowFullScaleIsHeardAndItsChimesRise) {
  pdtest::TempDir dir;
  const std::string wav = dir / "match.wav", trace = dir / "trace.jsonl", prefs = dir / "prefs.json";
  // The music off, so each effect is heard on its own.
  std::ofstream(prefs) << R"({"Inited":1,"SoundVolume":1.0,"MusicVolume":0.0,"IsHapticEnabled":1})";
  const auto run = pdtest::runProgram(
      fmt::format("--headless --bot --seed 2 --prefs {} --audio-out {} --trace {}", prefs, wav, trace));
  ASSERT_EQ(run.code, 0) << run.err;

  const Wav w = readWav(wav);
  ASSERT_EQ(w.format, 3) << "float samples, so a peak past full scale would show";
  ASSERT_EQ(w.channels, 2);
  ASSERT_EQ(w.rate, pd::kAudioRate);
  ASSERT_FALSE(w.samples.empty());
  float peak = 0;
  for (float x : w.samples) {
    ASSERT_TRUE(std::isfinite(x));
    peak = std::max(peak, std::fabs(x));
  }
  EXPECT_LE(peak, pd::Mixer::kCeiling + 1e-6f) << "no clipping";
  EXPECT_GT(peak, 0.3f) << "the match is heard";

  std::vector<Sound> sounds;
  double end = 0;
  std::ifstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line);
    end = j["realtime"].get<double>();
    if (j["event"] == "sfx" && j["volume"].get<double>() > 0) sounds.push_back({end, j["id"].get<int>()});
  }
  ASSERT_GT(sounds.size(), 20u);
  const double length = double(w.samples.size()) / 2 / w.rate;
  EXPECT_GE(length, end - 0.05) << "the file lasts as long as the run";
  // A sound of the run's last moment is cut with the run.
  for (const Sound& s : sounds)
    if (s.at + 0.03 < length) {
      EXPECT_GT(rms(w, s.at, 0.03), 0.01) << "sound " << s.id << " at " << s.at << " s is silent";
    }

  // Two chimes of a chain in a row, with nothing else starting near the second: the second is
  // higher.
  using namespace pegdrop;
  const int first = sfx::kNormalPegChain, last = sfx::kNormalPegChain + sfx::kNormalChainSteps;
  int compared = 0;
  for (size_t i = 1; i + 1 < sounds.size(); ++i) {
    const Sound &a = sounds[i - 1], &b = sounds[i];
    const bool chain = a.id >= first && a.id < last && b.id == a.id + 1;
    const bool alone = b.at - a.at > 0.15 && sounds[i + 1].at - b.at > 0.05 &&
                       (i < 2 || a.at - sounds[i - 2].at > 0.15);
    if (!chain || !alone) continue;
    EXPECT_GT(pitchOfNewSound(w, b.at), pitchOfNewSound(w, a.at))
        << "chimes " << a.id << " and " << b.id << " at " << b.at << " s";
    ++compared;
  }
  EXPECT_GT(compared, 2) << "the match gives chains to listen to";
}

// The music heard on its own (the effects at 0): the end of the match lowers it to 0.15 of full
// at the moment the trace gives, keeps it there to the end of the run (the platform's screens
// follow the match), and leaves a player's quieter setting alone.
TEST(AudioOut, TheMusicIsDuckedAtTheEndOfTheMatchUnlessThePlayersIsQuieter) {
  struct Case {
    float stored;
    double heardAfterEnd;  // the level after the end, as a share of the level before it
  };
  const Case table[] = {{1.f, 0.15}, {0.35f, 0.15 / 0.35}, {0.1f, 1}};
  double fullBefore = 0;
  for (const Case& c : table) {
    pdtest::TempDir dir;
    const std::string wav = dir / "match.wav", trace = dir / "trace.jsonl", prefs = dir / "prefs.json";
    std::ofstream(prefs) << fmt::format(R"({{"Inited":1,"SoundVolume":0.0,"MusicVolume":{},"IsHapticEnabled":1}})",
                                        c.stored);
    const auto run = pdtest::runProgram(
        fmt::format("--headless --bot --seed 2 --prefs {} --audio-out {} --trace {}", prefs, wav, trace));
    ASSERT_EQ(run.code, 0) << run.err;
    const Wav w = readWav(wav);
    ASSERT_FALSE(w.samples.empty());

    // The end: the music lowered, or the line that says the player's is quieter already.
    double end = -1;
    bool inMatch = false;
    std::ifstream lines(trace);
    for (std::string line; end < 0 && std::getline(lines, line);) {
      const auto j = nlohmann::json::parse(line);
      if (j["event"] == "scene") inMatch = j["name"] == "Game";
      const bool lowered = j["event"] == "music" && j["op"] == "volume" && j["volume"].get<double>() < c.stored - 1e-4;
      const bool kept = j["event"] == "log" && j["text"].get<std::string>().starts_with("Player is using a smaller volume");
      if (inMatch && (lowered || kept)) end = j["realtime"].get<double>();
    }
    ASSERT_GT(end, 10) << c.stored << ": the match ends";
    const double length = double(w.samples.size()) / 2 / w.rate;
    ASSERT_GT(length, end + 8) << "the run goes on past the end";

    const double before = rms(w, end - 3, 2.95), after = rms(w, end + 0.05, 2.95);
    const double last = rms(w, length - 3, 3);
    ASSERT_GT(before, 0.005) << c.stored << ": the music plays";
    EXPECT_NEAR(after / before, c.heardAfterEnd, 0.3 * c.heardAfterEnd) << c.stored;
    EXPECT_NEAR(last / before, c.heardAfterEnd, 0.4 * c.heardAfterEnd) << c.stored << ": to the end of the run";
    // At once, not faded: 30 ms after the moment the level is past half way down.
    if (c.heardAfterEnd < 1)
      EXPECT_LT(rms(w, end + 0.03, 0.05) / rms(w, end - 0.06, 0.05), (1 + c.heardAfterEnd) / 2 + 0.05)
          << c.stored;
    // The stored setting is what plays before the end.
    if (c.stored == 1.f) fullBefore = before;
    else EXPECT_NEAR(before / fullBefore, c.stored, 0.25 * c.stored) << c.stored;
  }
}

}  // namespace
