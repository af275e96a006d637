#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/frames.h"
#include "common/temp_dir.h"
#include "platform/engine/engine.h"
#include "platform/host/options.h"
#include "platform/host/recording.h"
#include "platform/host/script.h"

using namespace pd;
using K = InputEvent::Kind;

namespace {

// The events the journal sees in the first frame of a script.
std::vector<InputEvent> firstFrameOf(const std::string& text) {
  Script s;
  EXPECT_FALSE(parseScript(text, s)) << text;
  Engine e;
  std::vector<InputEvent> seen;
  e.journalObserver = [&](const JournalFrame& f) {
    if (f.frame == 1) seen = f.events;
  };
  ScriptRunner r(std::move(s), e);
  std::vector<InputEvent> ev;
  if (r.beforeFrame(ev)) e.frame(ev, r.step(pdtest::kFrame));
  return seen;
}

TEST(Recording, EveryEventAScriptCanHoldReadsBackAsTheSameEvent) {
  const InputEvent cases[] = {
      InputEvent::at(K::TouchDown, {270.33334f, 559.99994f}),
      InputEvent::at(K::TouchMove, {0.001f, 960}, 3),
      InputEvent::at(K::TouchUp, {12.5f, 7}),
      InputEvent::at(K::TouchCancel, {1, 2}, 1),
      InputEvent::at(K::MouseDown, {100.1f, 200.2f}),
      InputEvent::at(K::MouseMove, {3.1415927f, 2.7182817f}),
      InputEvent::at(K::MouseUp, {539.99994f, 0}),
      {K::Key, 0, {}, "R", {}},
      {K::Key, 0, {}, "Left Shift", {}},
      InputEvent::command("aim", {"-41.234567"}),
      InputEvent::command("click", {"UseThisBooster", "2"}),
      InputEvent::command("platform", {"match"}),
      InputEvent::command("platform", {"submit", "fail", "network is down"}),
      InputEvent::command("push", {"message", R"({"data":{"a":"#1"},"from":"x"})"}),
      InputEvent::command("push", {"token", "t0k3n"}),
  };
  for (const InputEvent& e : cases) {
    auto line = scriptLineFor(e);
    ASSERT_TRUE(line) << e.key;
    EXPECT_EQ(firstFrameOf(*line + "\nframes 1\n"), std::vector<InputEvent>{e}) << *line;
  }
}

TEST(Recording, EventsAScriptCannotHoldAreRefusedNotMangled) {
  const InputEvent cases[] = {
      InputEvent::at(K::TouchDown, {-3, 5}),     // off the screen
      InputEvent::at(K::TouchDown, {3, 5}, 12),  // a finger beyond 9
      {K::Key, 0, {}, "Keypad +", {}},           // a name the script does not read
      InputEvent::command("screenshot", {"x"}),  // not an input of the game
      InputEvent::command("push", {"message", "{\"a\":\n1}"}),
  };
  for (const InputEvent& e : cases) EXPECT_FALSE(scriptLineFor(e)) << e.key;
}

TEST(Recording, TheFileReplaysItsFramesAndItsComments) {
  pdtest::TempDir tmp;
  const std::string path = tmp / "r.txt";
  Options o;
  o.seed = 42;
  o.platformSubmit = "fail:network down";
  {
    Engine e;
    Recorder rec;
    ASSERT_EQ(rec.open(path, o, R"({"SoundVolume":0.5})"), "");
    e.journalObserver = [&](const JournalFrame& f) { rec.frame(f); };
    e.frame({}, 0.02f);
    e.frame({}, 0.02f);
    e.frame({InputEvent::at(K::TouchDown, {5, 6})}, 0.02f);
    e.frame({}, 0.015f);
    rec.finish(e);
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string t = text.str();

  RecordingInfo info;
  ASSERT_FALSE(readRecordingInfo(t, info));
  EXPECT_EQ(info.format, kRecordingFormat);
  EXPECT_EQ(info.prefs, R"({"SoundVolume":0.5})");
  EXPECT_TRUE(info.checksumMatches);
  ASSERT_TRUE(info.trace);
  const std::pair<std::string, std::string> seed{"--seed", "42"},
      submit{"--platform-submit", "fail:network down"};
  EXPECT_NE(std::find(info.options.begin(), info.options.end(), seed), info.options.end());
  EXPECT_NE(std::find(info.options.begin(), info.options.end(), submit), info.options.end());

  // The frames come back with their steps, the event in its own frame.
  Script s;
  ASSERT_FALSE(parseScript(t, s));
  Engine e;
  std::vector<std::pair<float, size_t>> frames;
  e.journalObserver = [&](const JournalFrame& f) { frames.push_back({f.step, f.events.size()}); };
  ScriptRunner r(std::move(s), e);
  for (std::vector<InputEvent> ev; r.beforeFrame(ev); ev.clear()) e.frame(ev, r.step(1.f));
  EXPECT_EQ(frames, (std::vector<std::pair<float, size_t>>{{0.02f, 0}, {0.02f, 0}, {0.02f, 1}, {0.015f, 0}}));

  // Any change to the text above the checksum shows.
  std::string changed = t;
  changed[changed.find("frames 2")] = 'F';
  ASSERT_FALSE(readRecordingInfo(changed, info));
  EXPECT_FALSE(info.checksumMatches);
}

// A page hands its recording over while the run goes on: taken between frames, it is the file
// that finish() would have written then, and the recording goes on.
TEST(Recording, ASnapshotIsTheRecordingFinishedThenWhileTheRunGoesOn) {
  pdtest::TempDir tmp;
  Options o;
  o.seed = 7;
  auto play = [](Engine& e, int from, int to) {
    for (int i = from; i < to; ++i)
      e.frame(i == 2 ? std::vector{InputEvent::at(K::TouchDown, {5, 6})} : std::vector<InputEvent>{}, 0.02f);
  };
  auto record = [&](const std::string& path, Engine& e, Recorder& rec) {
    e.trace().keepDigest(true);
    ASSERT_EQ(rec.open(path, o, "{}"), "");
    e.journalObserver = [&](const JournalFrame& f) { rec.frame(f); };
  };
  std::string snapshot, finishedThen, finishedLater;
  {
    Engine e;
    Recorder rec;
    record(tmp / "a.txt", e, rec);
    play(e, 0, 4);
    snapshot = rec.snapshot(e);
    play(e, 4, 6);
    rec.finish(e);
  }
  {
    Engine e;
    Recorder rec;
    record(tmp / "b.txt", e, rec);
    play(e, 0, 4);
    rec.finish(e);
  }
  auto read = [&](const std::string& name) {
    std::ifstream in(tmp / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  EXPECT_EQ(snapshot, read("b.txt"));
  finishedLater = read("a.txt");
  RecordingInfo info;
  ASSERT_FALSE(readRecordingInfo(finishedLater, info));
  EXPECT_TRUE(info.checksumMatches) << "the snapshot left the recording whole";
  // The frames after the event count on as one run: the snapshot wrote nothing into the file.
  EXPECT_NE(finishedLater.find("touch down 5 6\nframes 4\n"), std::string::npos) << finishedLater;
}

TEST(Recording, MalformedCommentsNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;  // null: reads; else a piece of the message
  };
  const Case cases[] = {
      {"frames 3\n", nullptr},  // not a recording at all
      {"# pegdrop recording 1\n# submitted 1 250\n", nullptr},
      {"# pegdrop recording x\n", "line 1: the recording format is not a number"},
      {"# pegdrop recording 99\n", "newer than this program reads"},
      {"# pegdrop recording 2\r\n# version 0.1.0\r\n", "line 1: its lines end in CR LF"},
      {"# pegdrop recording 1\n# option seed 4\n", "line 2: an option must start with --"},
      {"# pegdrop recording 1\nframes 1\n# submitted 1\n", "line 3: submitted takes"},
      {"# pegdrop recording 1\n# checksum 12\n", "line 2: checksum takes 16 hexadecimal digits"},
      // A recording handed over to be verified must not write anywhere or bring a bot.
      {"# pegdrop recording 1\n# option --trace /tmp/x\n",
       "line 2: --trace is not an option a recording may set"},
      {"# pegdrop recording 1\n# option --prefs p.json\n", "--prefs is not an option"},
      {"# pegdrop recording 1\n# option --data-dir d\n", "--data-dir is not an option"},
      {"# pegdrop recording 1\n# option --bot\n", "--bot is not an option"},
      // Values are values of their names only, never more of a command line.
      {"# pegdrop recording 1\n# option --mute --log=x\n", "line 2: --mute takes no value"},
      {"# pegdrop recording 1\n# option --seed 3 --record=x\n", "--seed: '3 --record=x' is not a whole number"},
      {"# pegdrop recording 1\n# option --start-scene Menu --prefs=x\n", "--start-scene: must be one word"},
      {"# pegdrop recording 1\n# option --level a.json\n", "--level is not an option a recording may set"},
      {"# pegdrop recording 1\n# input --level a.json\n", nullptr},
      {"# pegdrop recording 1\n# input --trace a.json\n", "input takes --level FILE or --sounds FOLDER"},
      {"# pegdrop recording 1\n# input --level a\x1b]0;x\n", "input takes"},
      // A refused word is shown with its control bytes escaped, never acting on a terminal.
      {"# pegdrop recording 1\n# option --\x1b[2J\n", "line 2: --\\x1b[2J is not an option"},
      {"# pegdrop recording 1\n# option --seed 1\x1b[31m\n", "--seed: '1\\x1b[31m' is not a whole number"},
  };
  for (const Case& c : cases) {
    RecordingInfo info;
    auto err = readRecordingInfo(c.text, info);
    if (!c.error)
      EXPECT_FALSE(err) << c.text << " -> " << *err;
    else
      EXPECT_TRUE(err && err->find(c.error) != std::string::npos) << c.text << " -> " << (err ? *err : "");
  }
}

}  // namespace
