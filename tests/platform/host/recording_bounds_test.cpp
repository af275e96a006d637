// The bounds of a recording are counted as the script runner runs it: a bound set at what the
// runner takes passes, one frame, second or event less refuses the script at the line that
// crosses it.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/host/recording_bounds.h"
#include "platform/host/script.h"

using namespace pd;

namespace {

struct Ran {
  int64_t frames = 0;
  double seconds = 0;
  size_t mostEvents = 0;
};

Ran runScript(const std::string& text, float step) {
  Script s;
  EXPECT_FALSE(parseScript(text, s)) << text;
  Engine e;
  ScriptRunner r(std::move(s), e);
  Ran ran;
  std::vector<InputEvent> ev;
  while (r.beforeFrame(ev)) {
    ran.mostEvents = std::max(ran.mostEvents, ev.size());
    e.frame(ev, r.step(step));
    ev.clear();
  }
  ran.frames = e.time().frameCount();
  ran.seconds = e.time().realtime();
  return ran;
}

Script parsed(const std::string& text) {
  Script s;
  EXPECT_FALSE(parseScript(text, s));
  return s;
}

TEST(RecordingBounds, CountFramesSecondsAndEventsAsTheRunnerDoes) {
  const char* scripts[] = {
      "frames 30\nkey A\nkey B\nframes 5\n",
      "wait 0.5\nstep 0.02\nwait 0.5\n",
      "tap 10 10\nkey A\nkey B\nframes 3\n",  // the tap's release joins the next frame's keys
      "step 0.05\ntouch down 1 1\ntouch move 2 2\ntouch up 2 2\nwait 1\nkey A\nquit\nframes 99\n",
      "step 1\nframes 4\n",  // a step beyond the longest frame runs as the longest frame
      "frames 2\nkey A\n",   // input after the last frames gets a frame of its own
  };
  const float firstStep = 1.f / 60;
  for (const char* text : scripts) {
    const Ran ran = runScript(text, firstStep);
    const Script s = parsed(text);
    RecordingBounds exact{.seconds = ran.seconds + 1e-9, .framesPerSecond = 1'000'000,
                          .eventsPerFrame = ran.mostEvents};
    EXPECT_FALSE(checkRecordingBounds(s, firstStep, exact)) << text;

    RecordingBounds fewerEvents = exact;
    fewerEvents.eventsPerFrame = ran.mostEvents - 1;
    EXPECT_TRUE(ran.mostEvents == 0 || checkRecordingBounds(s, firstStep, fewerEvents)) << text;

    RecordingBounds shorter = exact;
    shorter.seconds = ran.seconds * 0.99;
    EXPECT_TRUE(checkRecordingBounds(s, firstStep, shorter)) << text;

    // frames() is seconds x framesPerSecond: one frame less than the run takes.
    RecordingBounds fewerFrames{.seconds = double(ran.frames - 1), .framesPerSecond = 1,
                                .eventsPerFrame = ran.mostEvents};
    if (ran.seconds < fewerFrames.seconds) {
      EXPECT_TRUE(checkRecordingBounds(s, firstStep, fewerFrames)) << text;
    }
  }
}

TEST(RecordingBounds, NameTheLineThatCrossesThem) {
  const RecordingBounds b{.seconds = 10, .framesPerSecond = 60, .eventsPerFrame = 2};
  const std::pair<const char*, const char*> cases[] = {
      {"frames 100\nframes 501\nframes 1\n", "line 2: the recording runs more than 600 frames"},
      {"step 0.25\nframes 30\nframes 11\n", "line 3: the recording runs more than 10 s"},
      {"step 0.0001\nwait 1e7\n", "line 2: a wait of 10000000 s is longer than one match"},
      {"step 0.0001\nwait 1\n", "line 2: the recording runs more than 600 frames"},
      {"key A\nkey B\nkey C\nframes 1\n", "line 3: more than 2 events in one frame"},
      {"click H\nclick H\n", "line 2: more than 2 events in one frame"},
  };
  for (auto& [text, error] : cases) {
    auto err = checkRecordingBounds(parsed(text), 1.f / 60, b);
    EXPECT_TRUE(err && err->find(error) != std::string::npos) << text << " -> " << err.value_or("fits");
  }
}

}  // namespace
