#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <cmath>
#include <vector>

#include "common/frames.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"

using namespace pd;

namespace {

/// A rising line: the step between output samples shows the playback speed.
ClipRef ramp(int frames, float slope = 1e-4f) {
  std::vector<float> s(frames);
  for (int i = 0; i < frames; ++i) s[i] = slope * float(i);
  return makeClip("ramp", std::move(s));
}

ClipRef constant(int frames, float value = 0.5f) {
  return makeClip("dc", std::vector<float>(frames, value));
}

struct ManualMixer : ::testing::Test {
  Engine e;
  Mixer& mixer = [this]() -> Mixer& {
    Mixer& m = e.provide(std::make_unique<Mixer>(e, AudioOutput::Manual));
    e.addSystem(&m);
    return m;
  }();
  AudioSource& source = e.create("speaker").add<AudioSource>();

  std::vector<float> render(int frames) {
    std::vector<float> out(size_t(frames) * Mixer::kChannels);
    mixer.render(out.data(), frames);
    return out;
  }
};

TEST(AudioSourceTiming, IsPlayingFollowsTheClipLengthInRealTime) {
  struct Case {
    float pitch, timeScale;
    int framesPlaying;  // frames of 1/60 s after the start frame during which it still sounds
  } cases[] = {
      {1, 1, 5},  // 0.1 s clip: gone in the 6th frame
      {2, 1, 2},  // twice as fast
      {0.5f, 1, 11},
      {1, 0.1f, 5},  // the time scale does not slow sound
  };
  for (const Case& c : cases) {
    Engine e;
    AudioSource& s = e.create("speaker").add<AudioSource>();
    s.setPitch(c.pitch);
    e.time().setTimeScale(c.timeScale);
    e.frame({}, pdtest::kFrame);
    s.playOneShot(constant(kAudioRate / 10));
    pdtest::runFrames(e, c.framesPlaying);
    EXPECT_TRUE(s.isPlaying()) << "pitch " << c.pitch << " scale " << c.timeScale;
    pdtest::runFrames(e, 1);
    EXPECT_FALSE(s.isPlaying()) << "pitch " << c.pitch << " scale " << c.timeScale;
  }
}

TEST(AudioSourceTiming, LoopingTrackPlaysUntilStoppedAndOneShotsOverlapIt) {
  Engine e;
  AudioSource& s = e.create("speaker").add<AudioSource>();
  s.setClip(constant(kAudioRate / 20));
  s.setLoop(true);
  s.play();
  s.playOneShot(constant(kAudioRate / 20));
  s.playOneShot(constant(kAudioRate / 20));
  EXPECT_EQ(s.voiceCount(), 3);
  pdtest::runSeconds(e, 1.0);
  EXPECT_EQ(s.voiceCount(), 1);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  // An inactive source is silent.
  s.play();
  s.gameObject().setActive(false);
  EXPECT_FALSE(s.isPlaying());
  s.play();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(ManualMixer, PitchChangeBendsASoundingClip) {
  source.playOneShot(ramp(kAudioRate));
  auto a = render(64);
  EXPECT_NEAR(a[2 * 10] - a[2 * 9], 1e-4f, 1e-6f);
  EXPECT_FLOAT_EQ(a[2 * 10], a[2 * 10 + 1]);  // mono on both channels
  source.setPitch(2);
  auto b = render(64);
  EXPECT_NEAR(b[0], 64e-4f, 1e-6f);  // goes on from where it was
  EXPECT_NEAR(b[2 * 11] - b[2 * 10], 2e-4f, 1e-6f);
  source.setPitch(0.5f);
  auto c = render(64);
  EXPECT_NEAR(c[2 * 11] - c[2 * 10], 0.5e-4f, 1e-6f);  // between samples: interpolated
}

TEST_F(ManualMixer, VolumeAndMuteReachSoundingClipsWithoutAJump) {
  source.setVolume(0.5f);
  source.playOneShot(constant(kAudioRate), 0.8f);
  source.playOneShot(constant(kAudioRate), 0.2f);
  auto a = render(32);
  EXPECT_NEAR(a[10], 0.5f * 0.5f * (0.8f + 0.2f), 1e-6f);
  source.setVolume(0.25f);
  auto ramped = render(32);
  EXPECT_GT(ramped[0], ramped[2 * 31]);  // the change ramps over one block
  auto b = render(32);
  EXPECT_NEAR(b[10], 0.25f * 0.5f, 1e-6f);
  source.setMute(true);
  render(32);
  auto muted = render(32);
  EXPECT_EQ(muted[10], 0.f);
  EXPECT_EQ(mixer.renderingVoices(), 2);  // muted sounds go on, silently
  source.stop();
  render(1);
  EXPECT_EQ(mixer.renderingVoices(), 0);
}

TEST_F(ManualMixer, LoopWrapsWithoutAGapAndALoudMixIsLimited) {
  source.setClip(ramp(100, 0.008f));
  source.setLoop(true);
  source.play();
  auto out = render(250);
  EXPECT_NEAR(out[2 * 99], 0.792f, 1e-6f);
  EXPECT_NEAR(out[2 * 100], 0.f, 1e-6f);
  EXPECT_NEAR(out[2 * 205], 0.04f, 1e-6f);
  // Four effects at 0.9 at once: held at the ceiling, neither clipped nor silenced, and the
  // gain comes back once they are over.
  for (int i = 0; i < 4; ++i) source.playOneShot(constant(100, 0.9f));
  auto loud = render(100);
  for (float x : loud) EXPECT_LE(std::fabs(x), Mixer::kCeiling + 1e-6f);
  EXPECT_NEAR(loud[0], Mixer::kCeiling, 1e-6f);
  source.stop();
  render(2 * kAudioRate);
  source.playOneShot(constant(10, 0.5f));
  EXPECT_NEAR(render(1)[0], 0.5f, 1e-3f) << "full gain again";
}

// A click in the frame that ends its scene is heard: a removed source's one-shots play on to
// their end at the level they had, and only its loop stops.
TEST_F(ManualMixer, ARemovedSourcesLoopStopsAndItsOneShotsPlayToTheirEnd) {
  source.setVolume(0.5f);
  source.setClip(constant(100, 0.2f));
  source.setLoop(true);
  source.play();
  source.playOneShot(constant(200, 0.5f));
  render(1);
  EXPECT_EQ(mixer.renderingVoices(), 2);
  e.remove(source.gameObject());
  e.frame({}, pdtest::kFrame);
  // A new source may take the freed slot; the orphan keeps its own level.
  auto& other = e.create("other").add<AudioSource>();
  other.setVolume(1);
  auto rest = render(199);
  EXPECT_EQ(mixer.renderingVoices(), 1);
  EXPECT_NEAR(rest[0], 0.25f, 1e-6f);
  render(1);
  EXPECT_EQ(mixer.renderingVoices(), 0);
}

// The null output moves voices on without mixing them: what it leaves must be what mixing
// leaves, to the sample, however the time is cut into blocks.
TEST(MixerAdvance, LeavesTheVoicesExactlyAsMixingWould) {
  struct Case {
    int clipFrames, clipRate;
    float pitch, laterPitch;
    bool loop;
  } cases[] = {
      {72, kAudioRate, 1, 1, false},      // ends right on a block boundary
      {1000, 44100, 1, 1.5f, false},      // a step that is not a whole frame
      {1, kAudioRate, 1, 1, false},       // one frame long
      {500, kAudioRate, 0, 0, false},     // held still
      {333, kAudioRate, 0.37f, 2, true},  // a loop, slowed then sped up
      {50, 22050, 8, 3, true},            // a loop of steps over several frames
      {2, kAudioRate, 8, 8, true},        // several wraps within one sample step
  };
  const int blocks[] = {1, 7, 64, 100, 512, 3, 64, 250};
  for (const Case& c : cases) {
    struct Side {
      Engine e;
      Mixer& mixer = e.provide(std::make_unique<Mixer>(e, AudioOutput::Manual));
      AudioSource& source = e.create("speaker").add<AudioSource>();
    } mixed, moved;
    std::vector<float> samples(c.clipFrames);
    for (int i = 0; i < c.clipFrames; ++i) samples[i] = std::sin(0.3f * float(i)) * 0.5f;
    const ClipRef clip = makeClip("tone", samples, c.clipRate);
    for (Side* s : {&mixed, &moved}) {
      s->source.setPitch(c.pitch);
      s->source.setClip(clip);
      s->source.setLoop(c.loop);
      s->source.play();
      s->source.playOneShot(constant(684, 0.25f));  // ends on a boundary too; under the limiter's ceiling
    }
    std::vector<float> out(512 * Mixer::kChannels);
    int at = 0;
    for (int round = 0; round < 3; ++round)
      for (int n : blocks) {
        if (round == 1 && n == 100)
          for (Side* s : {&mixed, &moved}) s->source.setPitch(c.laterPitch);
        mixed.mixer.render(out.data(), n);
        moved.mixer.advance(n);
        at += n;
        ASSERT_EQ(moved.mixer.renderingVoices(), mixed.mixer.renderingVoices())
            << c.clipFrames << " frames at pitch " << c.pitch << ", after " << at << " frames";
      }
    std::vector<float> a(64 * Mixer::kChannels), b(64 * Mixer::kChannels);
    mixed.mixer.render(a.data(), 64);
    moved.mixer.render(b.data(), 64);
    EXPECT_EQ(a, b) << c.clipFrames << " frames at pitch " << c.pitch << ": the same place in the clip";
  }
}

TEST_F(ManualMixer, AClipWithoutSamplesPlaysItsLengthInSilence) {
  source.playOneShot(makeLengthOnlyClip("unheard", 300));
  source.playOneShot(constant(300, 0.25f));
  for (int block : {100, 100, 99}) {
    auto out = render(block);
    EXPECT_EQ(mixer.renderingVoices(), 2);
    EXPECT_NEAR(out[10], 0.25f, 1e-6f) << "only the clip with samples is heard";
  }
  render(1);
  EXPECT_EQ(mixer.renderingVoices(), 2) << "both at their last sample";
  render(1);
  EXPECT_EQ(mixer.renderingVoices(), 0) << "and both end together";
}

// Where there is neither a sound card nor a sound server (a container, CI), asking for the
// device says so once and plays silently, before the sound library has anything to print.
TEST(NullOutput, NoSoundDeviceAnywhereIsSaidOnce) {
  if (std::ifstream("/proc/asound/cards") || std::getenv("XDG_RUNTIME_DIR") || std::getenv("PULSE_SERVER"))
    GTEST_SKIP() << "this machine may have sound";
  Engine e;
  installAudio(e, {.useDevice = true});
  EXPECT_EQ(e.service<Mixer>()->output(), AudioOutput::Null);
  ASSERT_EQ(e.log().entries().size(), 1u);
  EXPECT_EQ(e.log().entries()[0].text, "audio: no sound card or sound server; playing silently");
}

TEST(NullOutput, MovesVoicesOnAsRealTimePasses) {
  Engine e;
  AudioSource& s = e.create("speaker").add<AudioSource>();
  Mixer* m = e.service<Mixer>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->output(), AudioOutput::Null);
  for (int i = 0; i < 200; ++i) {  // far more commands than one frame needs: the queue keeps up
    s.setPitch(1.f + 0.001f * float(i % 7));
    s.playOneShot(constant(kAudioRate / 100));
    e.frame({}, pdtest::kFrame);
  }
  EXPECT_EQ(m->droppedCommands(), 0u);
  EXPECT_EQ(m->renderingVoices(), 0);
  EXPECT_FALSE(s.isPlaying());
}

TEST(NullOutput, InstallingAfterTheFirstSourceKeepsItsMixer) {
  Engine e;
  AudioSource& s = e.create("speaker").add<AudioSource>();
  Mixer* first = e.service<Mixer>();
  installAudio(e, {});
  EXPECT_EQ(e.service<Mixer>(), first);
  s.playOneShot(constant(kAudioRate / 60));
  pdtest::runFrames(e, 2);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(first->renderingVoices(), 0);
}

}  // namespace
