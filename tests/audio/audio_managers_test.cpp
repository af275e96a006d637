/*
 * Plays effects, taunts and music on an in-memory engine and reads the results from the audio
 * sources, the preferences, the log and the captured trace. build() sets up one object with the
 * music source and another with three effect sources; a test then calls the managers directly and
 * advances time with frames. Tests that need another stored state or another output create a
 * separate engine beside the fixture's. The end-of-match flag is a static that outlives an engine,
 * so the fixture clears it before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "audio/orvel_audio_manager.h"
#include "audio/sfx_player.h"
#include "common/frames.h"
#include "common/temp_dir.h"
#include "common/trace_events.h"
#include "match/game_manager.h"
#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"

using namespace pegdrop;
using pd::AudioSource;
using pd::ClipRef;

namespace {

// Every sample is 0.5, so a rendered value gives the volume scale directly: scale 0.5 comes out as
// 0.25. The sample count is seconds times the rate, rounded down.
ClipRef tone(const std::string& name, double seconds) {
  return pd::makeClip(name, std::vector<float>(size_t(seconds * pd::kAudioRate), 0.5f));
}

/// A scene with the sound player (effects 3 to 5, taunt 0) and the music manager
/// (tracks "calm", "drive"), as the scenes set them up.
struct Audio : ::testing::Test {
  pd::Engine e;
  SfxPlayer* sfx = nullptr;
  OrvelAudioManager* music = nullptr;

  void SetUp() override {
    e.trace().captureInMemory(true);
    GameManager::isGameFinished = false;
  }
  void TearDown() override { GameManager::isGameFinished = false; }

  void build() {
    auto& m = e.create("music");
    m.setTag("MusicPlayer");
    auto& mSource = m.add<AudioSource>();
    // Adding the manager already writes the first-run defaults, while the first track waits for
    // the first frame. That is why the source and the tracks can still be filled in afterwards.
    music = &m.add<OrvelAudioManager>();
    music->musicAso = &mSource;
    // The null in the middle keeps "drive" at index 2 and gives PlayMusic() an entry that is in
    // range but empty.
    music->availableBgms = {tone("calm", 2), nullptr, tone("drive", 2)};
    auto& p = e.create("sfx");
    sfx = &p.add<SfxPlayer>();
    // The order fixes the roles: effects use sources 0 and 1, the taunt uses source 2.
    for (int i = 0; i < 3; ++i) sfx->audioSources.push_back(&p.add<AudioSource>());
    // With 80 entries and only 3 to 5 filled, number 40 is in range but empty, while -1 and 500
    // are out of range.
    sfx->availableSfx.assign(80, nullptr);
    for (int i = 3; i <= 5; ++i) sfx->availableSfx[i] = tone("fx" + std::to_string(i), 0.5);
    sfx->availableTaunts = {tone("taunt", 0.5)};
  }
  AudioSource& source(int i) { return *sfx->audioSources[i]; }
  AudioSource& musicSource() { return *music->musicAso; }
};

TEST_F(Audio, FirstRunWritesTheDefaultsOnceAndLaterRunsLeaveThemAlone) {
  namespace fs = std::filesystem;
  pdtest::TempDir dir;
  const fs::path file = dir.path() / "first-run.json";
  {
    // The inner scope destroys the first engine before the second opens the same file, so the
    // second run sees only what reached the disk.
    pd::Engine run;
    run.prefs().open(file.string());
    auto& o = run.create("music");
    o.add<OrvelAudioManager>();
    // No frame has run yet, so the defaults must be written while the component is being added.
    EXPECT_EQ(run.log().count("Game is Inited!"), 1);
    EXPECT_EQ(run.prefs().getInt("Inited"), 1);
    EXPECT_FLOAT_EQ(run.prefs().getFloat("SoundVolume"), 1.f);
    EXPECT_FLOAT_EQ(run.prefs().getFloat("MusicVolume"), 0.35f);
    EXPECT_EQ(run.prefs().getInt("IsHapticEnabled"), 1);
    EXPECT_TRUE(o.persistent());
    run.prefs().setFloat("MusicVolume", 0.8f);  // the player moves the slider
    run.frame({}, pdtest::kFrame);
  }
  pd::Engine run;
  run.prefs().open(file.string());
  run.create("music").add<OrvelAudioManager>();
  EXPECT_EQ(run.log().count("Game is Inited!"), 0);
  // The moved value, 0.8, tells a kept setting from a default written again, which would read
  // 0.35.
  EXPECT_FLOAT_EQ(run.prefs().getFloat("MusicVolume"), 0.8f);
  fs::remove(file);
}

TEST_F(Audio, StartupPlaysTrackZeroLoopingAtTheStoredVolume) {
  // Marks the first run as done, so build() writes no defaults and startup reads the 0.4 stored
  // here.
  e.prefs().setInt("Inited", 1);
  e.prefs().setFloat("MusicVolume", 0.4f);
  build();
  // Muted before the first frame so that the startup has something to undo; the trace below also
  // wants the unmute ahead of the play.
  musicSource().setMute(true);
  e.frame({}, pdtest::kFrame);
  EXPECT_EQ(musicSource().clip()->name, "calm");
  EXPECT_FLOAT_EQ(musicSource().volume(), 0.4f);
  EXPECT_FALSE(musicSource().mute());
  // Five seconds is two and a half times the length of the 2-second clip, so it can still be
  // playing only if it loops.
  pdtest::runSeconds(e, 5);
  EXPECT_TRUE(musicSource().isPlaying());
  music->PlayMusic(1);  // empty entry: the track goes on
  music->PlayMusic(7);  // no such track
  EXPECT_EQ(musicSource().clip()->name, "calm");
  auto play = pdtest::parseTrace(e.trace().linesOf("music"));
  ASSERT_GE(play.size(), 2u);
  EXPECT_TRUE(pdtest::holds(play[0], {{"op", "unmute"}})) << play[0];
  EXPECT_TRUE(pdtest::holds(play[1], {{"op", "play"}, {"track", 0}, {"volume", 0.4}})) << play[1];
}

TEST_F(Audio, OverlappingEffectsGoToSourceZeroThenSourceOne) {
  build();
  sfx->PlaySfx(3, 1, 1);
  sfx->PlaySfx(4, 1, 1);
  sfx->PlaySfx(5, 1, 1);
  // Sound 3 finds source 0 silent and takes it. Sound 4 finds it busy and moves to source 1, and
  // sound 5 joins it there as a second voice instead of cutting it off.
  EXPECT_EQ(source(0).voiceCount(), 1);
  EXPECT_EQ(source(1).voiceCount(), 2);
  auto lines = pdtest::parseTrace(e.trace().linesOf("sfx"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(pdtest::holds(lines[0], {{"id", 3}, {"pitch", 1}, {"volume", 1}, {"source", 0}})) << lines[0];
  EXPECT_TRUE(pdtest::holds(lines[1], {{"source", 1}})) << lines[1];
  EXPECT_TRUE(pdtest::holds(lines[2], {{"source", 1}})) << lines[2];
  pdtest::runSeconds(e, 0.5);  // once source 0 falls silent it is first again
  sfx->PlaySfx(3, 1, 1);
  EXPECT_EQ(source(0).voiceCount(), 1);
}

TEST_F(Audio, StoredSoundVolumeCapsEveryEffect) {
  // The expected volume is the smaller of stored and requested: 0.5 against 1 gives 0.5, and 0.5
  // against 0.3 gives 0.3. A stored 0 silences the effect, but a missing key sets no cap, so 0.4
  // stays 0.4.
  struct Case {
    float stored;  // < 0: never stored
    float requested, expected;
  } cases[] = {{0.5f, 1.f, 0.5f}, {0.5f, 0.3f, 0.3f}, {0.f, 1.f, 0.f}, {-1.f, 0.4f, 0.4f}};
  for (const Case& c : cases) {
    // No music manager is added here, so no first-run default fills "SoundVolume" and the -1 case
    // really runs without the key.
    pd::Engine run;
    run.trace().captureInMemory(true);
    if (c.stored >= 0) run.prefs().setFloat("SoundVolume", c.stored);
    auto& p = run.create("sfx");
    auto& player = p.add<SfxPlayer>();
    player.audioSources = {&p.add<AudioSource>(), &p.add<AudioSource>()};
    player.availableSfx = {tone("fx", 0.5)};
    player.PlaySfx(0, 1, c.requested);
    auto line = pdtest::parseTrace(run.trace().linesOf("sfx")).at(0);
    EXPECT_NEAR(line["volume"].get<double>(), c.expected, 1e-6) << line;
  }
}

TEST_F(Audio, TauntsAreSilentUntilASoundVolumeIsStored) {
  build();
  sfx->PlayTaunt(0);
  sfx->PlayTaunt(3);  // no such taunt
  EXPECT_EQ(source(2).voiceCount(), 1);
  EXPECT_EQ(source(0).voiceCount() + source(1).voiceCount(), 0);
  // The taunt sounds at scale 0 until a sound volume is stored.
  pd::Engine run;
  // With manual output the test pulls the mix itself and can look at single samples.
  pd::Mixer& manual = run.provide(std::make_unique<pd::Mixer>(run, pd::AudioOutput::Manual));
  auto& p = run.create("sfx");
  auto& player = p.add<SfxPlayer>();
  player.audioSources = {&p.add<AudioSource>(), &p.add<AudioSource>(), &p.add<AudioSource>()};
  player.availableTaunts = {tone("taunt", 0.5)};
  player.PlayTaunt(0);
  std::vector<float> out(64 * 2);
  manual.render(out.data(), 64);
  // The voice exists and is mixed although it is inaudible: a missing volume means scale 0, not a
  // refused taunt.
  EXPECT_EQ(manual.renderingVoices(), 1);
  EXPECT_EQ(out[20], 0.f);
  run.prefs().setFloat("SoundVolume", 0.5f);
  player.PlayTaunt(0);
  manual.render(out.data(), 64);
  // The new taunt gives 0.5 * 0.5 = 0.25. The first one is still sounding but keeps the scale 0 it
  // started with; had it picked up the new volume, the sum would be 0.5.
  EXPECT_FLOAT_EQ(out[20], 0.25f);
}

TEST_F(Audio, PitchFollowsEachEffectUntilTheMatchIsFinished) {
  build();
  sfx->PlaySfx(3, 2, 1);
  // The sound goes to source 0 alone, yet the pitch is set on both effect sources.
  EXPECT_FLOAT_EQ(source(0).pitch(), 2.f);
  EXPECT_FLOAT_EQ(source(1).pitch(), 2.f);
  sfx->PlaySfx(40, 3, 1);  // empty entry: nothing plays, no pitch changes
  sfx->PlaySfx(-1, 3, 1);
  sfx->PlaySfx(500, 3, 1);
  EXPECT_FLOAT_EQ(source(0).pitch(), 2.f);
  EXPECT_EQ(e.trace().linesOf("sfx").size(), 1u);

  GameManager::isGameFinished = true;
  // Once the match is finished the requested pitch 2 is ignored, and both sources return to 1.
  // SetGlobalPitch() below still takes effect in that state.
  sfx->PlaySfx(3, 2, 1);
  EXPECT_FLOAT_EQ(source(0).pitch(), 1.f);
  EXPECT_FLOAT_EQ(source(1).pitch(), 1.f);
  EXPECT_TRUE(pdtest::holds(pdtest::parseTrace(e.trace().linesOf("sfx")).back(), {{"pitch", 1}}));
  sfx->SetGlobalPitch(1.5f);  // the count-up's ramp raises it ...
  EXPECT_FLOAT_EQ(source(1).pitch(), 1.5f);
  sfx->ResetGlobalPitch();
  EXPECT_FLOAT_EQ(source(1).pitch(), 1.f);
}

TEST_F(Audio, ForceUpdateMusicVolumeOnlyLowersTheMusic) {
  const std::string quieter =
      "Player is using a smaller volume for the bgm that the forced value. Don't mess with player settings "
      "now.";
  // The forced value applies only if it is not above the current one. Going from 0.35 to 0.15
  // lowers the music, 0.1 stays and logs the message, and equal values change nothing and log
  // nothing.
  struct Case {
    float current, forced, expected;
    bool logged;
  } cases[] = {{0.35f, 0.15f, 0.15f, false}, {0.1f, 0.15f, 0.1f, true}, {0.15f, 0.15f, 0.15f, false}};
  build();
  e.prefs().setFloat("MusicVolume", 0.35f);
  for (const Case& c : cases) {
    // Without this, the message logged by the second case would still be found in the third.
    e.log().clear();
    music->UpdateMusicVolume(c.current);
    music->ForceUpdateMusicVolume(c.forced);
    EXPECT_FLOAT_EQ(musicSource().volume(), c.expected) << c.current;
    EXPECT_EQ(e.log().contains(quieter), c.logged) << c.current;
  }
  // The loop moved only the source's volume; the player's stored setting must come through
  // unchanged.
  EXPECT_FLOAT_EQ(e.prefs().getFloat("MusicVolume"), 0.35f);
  // The end of the match goes the same way, and the effects sounding go on.
  music->UpdateMusicVolume(0.35f);
  sfx->PlaySfx(3, 1, 1);
  sfx->StopCurrentSfxs();
  EXPECT_FLOAT_EQ(musicSource().volume(), 0.15f);
  EXPECT_EQ(source(0).voiceCount(), 1);
  music->ResetMusicVolume();
  EXPECT_FLOAT_EQ(musicSource().volume(), 0.35f);
}

TEST_F(Audio, CurrentBgmIsMatchedByNameAndTheHighestIndexWins) {
  build();
  // Swapped in before any frame, so no track has started and the first query finds no clip. The
  // two "theme" clips are separate objects with one name, which is why playing index 0 is reported
  // as 2.
  music->availableBgms = {tone("theme", 1), tone("other", 1), tone("theme", 1)};
  EXPECT_EQ(music->GetCurrentBgmID(), -1);
  EXPECT_TRUE(e.log().contains("Current BGM: #-1 / (none)"));
  music->PlayMusic(0);
  EXPECT_EQ(music->GetCurrentBgmID(), 2);
  EXPECT_TRUE(e.log().contains("Current BGM: #2 / theme"));
}

TEST_F(Audio, FadeoutReachesSilenceInAboutASecondAndResetRestoresTheSetting) {
  build();
  e.prefs().setFloat("SoundVolume", 0.7f);
  sfx->startRoutine(sfx->SfxVolumeFadeoutCo());
  pdtest::runSeconds(e, 0.5);
  EXPECT_GT(source(0).volume(), 0.f);
  // A straight line from 1 to 0 over one second would stand at 0.5 at this point.
  EXPECT_LT(source(0).volume(), 0.5f);  // steeper than linear
  pdtest::runSeconds(e, 0.55);
  EXPECT_EQ(source(0).volume(), 0.f);
  EXPECT_EQ(source(1).volume(), 0.f);
  EXPECT_EQ(source(2).volume(), 1.f);  // the taunt source is not faded
  sfx->ResetSfxVolume();
  EXPECT_FLOAT_EQ(source(0).volume(), 0.7f);
  EXPECT_FLOAT_EQ(source(1).volume(), 0.7f);
}

TEST_F(Audio, FadeoutRunByAnotherComponentEndsWhenThePlayerGoes) {
  build();
  auto& panel = e.create("panel").add<pd::Component>();
  // The panel owns this routine, so removing the sound player does not stop it through its owner;
  // the fade has to notice the loss itself.
  const pd::RoutineHandle fade = panel.startRoutine(sfx->SfxVolumeFadeoutCo());
  pdtest::runFrames(e, 2);
  ASSERT_TRUE(fade->running()) << "the fade outlives the frames before the removal";
  e.remove(sfx->gameObject());
  // The frame of the removal frees the player; the fade's next step sees it gone and ends,
  // without touching its sources (the sanitizer build also checks that no freed memory is read).
  pdtest::runFrames(e, 2);
  EXPECT_TRUE(fade->finished());
  EXPECT_TRUE(panel.isActiveAndEnabled()) << "the fade ended by itself, not with its owner";
}

TEST_F(Audio, DelayedEffectsWaitInGameTime) {
  build();
  e.time().setTimeScale(0.5f);
  sfx->PlaySfxDelayed(4, 0.2f, 1, 1);
  // At half speed a delay of 0.2 lasts 0.4 real seconds and 0.1 lasts 0.2. After 0.25 seconds only
  // sound 5 has played; after 0.45 both have, in order of due time rather than of the calls.
  sfx->PlaySfxDelayed(5, 0.1f, 1, 1);
  pdtest::runSeconds(e, 0.25);
  EXPECT_EQ(e.trace().linesOf("sfx").size(), 1u);
  pdtest::runSeconds(e, 0.2);
  auto lines = pdtest::parseTrace(e.trace().linesOf("sfx"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(pdtest::holds(lines[0], {{"id", 5}})) << lines[0];
  EXPECT_TRUE(pdtest::holds(lines[1], {{"id", 4}})) << lines[1];
}

}  // namespace
