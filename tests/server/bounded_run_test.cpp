// A replay that crashes, hangs, floods its output or grows ends as a result, never as a stuck
// or fallen server; and what the game's verify says becomes a verdict.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/process/bounded_run.h"
#include "platform/process/replay_worker_process.h"
#include "server/verifier.h"

using namespace pd;

namespace {

// Runs real programs, each with its own limits, and checks the description, the cut flag, the kept
// output and the time taken. The shell that exits at once leaves a sleep behind which still holds
// its output open, so waiting for the end of the output alone would last 30 seconds.
TEST(BoundedRun, EveryWayAProgramGoesWrongEndsInAResult) {
  struct Case {
    std::vector<std::string> argv;
    ProcessLimits limits;
    const char* describes;
    bool cut;
  } cases[] = {
      {{"/bin/sh", "-c", "echo done; exit 3"}, {}, "exited with code 3", false},
      {{"/bin/sh", "-c", "kill -SEGV $$"}, {}, "was killed by signal 11", false},
      {{"/bin/sleep", "30"}, {0.3, 0, 1 << 20}, "ran past its 0.3 s", false},
      // Leaves its output open and stops writing: the deadline still holds.
      {{"/bin/sh", "-c", "exec yes"}, {0.3, 0, 1000}, "ran past its 0.3 s", true},
      {{"/bin/sh", "-c", "sleep 30 & exit 0"}, {0.3, 0, 1 << 20}, "", false},
      {{"/no/such/program"}, {}, "exited with code 127", false},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    ProcessResult r = runBounded(c.argv, c.limits);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A program that does not exist counts as started too; it shows as exit code 127, as from a
    // shell.
    EXPECT_TRUE(r.started) << c.argv.back();
    EXPECT_NE(r.describe(c.limits.seconds).find(c.describes), std::string::npos)
        << c.argv.back() << ": " << r.describe(c.limits.seconds);
    EXPECT_EQ(r.outputCut, c.cut) << c.argv.back();
    // What is kept stays within the limit however much is written: the endless "yes" is held to
    // 1000 bytes and marked as cut.
    EXPECT_LE(r.out.size(), c.limits.outputBytes);
    // The 5 seconds of slack allow for a busy machine, yet 0.3 + 5 is still far below the 30
    // seconds the sleeping programs would take.
    EXPECT_LT(took, c.limits.seconds + 5) << c.argv.back();
  }
}

TEST(BoundedRun, MemoryPastTheLimitIsRefused) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3 to grow";
  // Asks for 900 MiB under a limit of 256 MiB, so the allocation fails and the print after it is
  // never reached.
  ProcessResult r = runBounded({"/usr/bin/python3", "-c", "b = bytearray(900 << 20); print('grew')"},
                               {10, 256u << 20, 1 << 20});
  EXPECT_FALSE(r.exited(0)) << r.out;
  EXPECT_EQ(r.out.find("grew"), std::string::npos);
  // The counterpart: 16 MiB under the same limit succeeds, which shows that the limit leaves room
  // for the interpreter itself and that the size was what failed above.
  EXPECT_TRUE(runBounded({"/usr/bin/python3", "-c", "b = bytearray(16 << 20)"}, {10, 256u << 20, 1 << 20}).exited(0));
}

// Feeds readVerdict results made by hand, so no program runs. It has to read both plain lines and
// a JSON object.
TEST(Verdicts, WhatTheVerifierSaysBecomesTheVerdict) {
  // The same path stands in the outputs below, because readVerdict takes it out of the reasons: a
  // player reads "the recording" and not a place on the server's disk.
  const std::string path = "/srv/replays/entry-7.rec";
  // The defaults describe a program that ended by itself; the cases with a signal or a timeout
  // pass -1 as the exit code.
  auto run = [](int code, std::string out, std::string err = "", int signal = 0, bool timedOut = false) {
    ProcessResult r;
    r.started = true;
    r.exitCode = code;
    r.out = std::move(out);
    r.err = std::move(err);
    r.signal = signal;
    r.timedOut = timedOut;
    return r;
  };
  // Exit code 0 alone does not verify an entry: the output has to say so, and a verified practice
  // run is still refused. Several "does not verify" lines are joined with "; " into one reason. A
  // refusal in JSON keeps its score, such as 812 or 9000, while one in plain lines gives 0.
  struct Case {
    ProcessResult result;
    bool verified;
    int score;
    const char* reason;
  } cases[] = {
      {run(0, path + ": final score 3575\n" + path + ": verified: the recorded score 3575 is reached\n"), true,
       3575, ""},
      {run(1, path + ": final score 3575\n" + path + ": does not verify: the replay submits match 1: 3575 "
                      "where the recording holds match 1: 9000\n" + path +
                      ": does not verify: the replay's events differ from the recorded run's\n"),
       false, 0,
       "the replay submits match 1: 3575 where the recording holds match 1: 9000; the replay's events differ "
       "from the recorded run's"},
      {run(2, "", "pegdrop: verify " + path + ": line 3: --bot is not an option a recording may set\n"), false, 0,
       "verify the recording: line 3: --bot is not an option a recording may set"},
      {run(-1, "", "", 11), false, 0, "its replay was killed by signal 11 (Segmentation fault)"},
      {run(-1, "", "", 0, true), false, 0, "its replay ran past its 20 s and was stopped"},
      {run(0, "nothing that says verified\n"), false, 0, "the replay does not reach the recorded score"},
      {run(0, R"({"verdict": "entry", "score": 812, "level": "Rings", "reason": "", "ticket": {"nonce": "ab"}})"), true,
       812, ""},
      {run(0, R"({"verdict": "verified", "kind": "practice", "score": 812, "reason": ""})"), false, 812,
       "it is not an entry of the tournament"},
      {run(1, R"({"verdict": "refused", "score": 9000, "reason": "its ticket does not count: it expired at 5"})"), false,
       9000, "its ticket does not count: it expired at 5"},
  };
  for (const Case& c : cases) {
    // The 20 is the time limit in seconds, which comes back in the reason "ran past its 20 s".
    auto v = server::readVerdict(c.result, path, 20);
    EXPECT_EQ(v.verified, c.verified) << c.result.out << c.result.err;
    EXPECT_EQ(v.score, c.score) << c.result.out;
    EXPECT_EQ(v.reason, c.reason) << c.result.out << c.result.err;
  }
}

}  // namespace

namespace {

// A worker that answers many requests: a hang or a crash ends that request alone, and the next
// request finds a fresh worker.
TEST(ReplayWorker, AHangOrACrashEndsOneRequestAndAFreshWorkerTakesTheNext) {
  // For an ordinary request the first line comes back as out and the note after it as err, and
  // "#end 1" closes the answer with exit code 1. The loop then reads the next request in the same
  // shell.
  const std::string script =
      "while read l; do case $l in crash*) kill -SEGV $$;; hang*) sleep 30;; quiet*) exit 0;; "
      "*) echo \"{\\\"got\\\": \\\"$l\\\"}\"; echo \"a note\"; echo \"#end 1\";; esac; done";
  pd::ReplayWorkerProcess worker({"/bin/sh", "-c", script}, {0.5, 0, 1 << 20});
  // The field answered counts the answers of the present worker: 1 and 2 show one process serving
  // twice, 0 follows a failed request, and 1 again means a fresh process. The steps share one
  // worker, so their order is part of the test.
  struct Step {
    const char* request;
    const char* describes;
    const char* out;
    int answered;
  } steps[] = {
      {"one", "exited with code 1", "{\"got\": \"one\"}\n", 1},
      {"two", "exited with code 1", "{\"got\": \"two\"}\n", 2},
      {"hang", "ran past its 0.5 s", "", 0},
      {"three", "exited with code 1", "{\"got\": \"three\"}\n", 1},
      {"crash", "was killed by signal 11", "", 0},
      {"quiet", "exited with code -1", "", 0},
      {"four", "exited with code 1", "{\"got\": \"four\"}\n", 1},
  };
  for (const Step& s : steps) {
    ProcessResult r = worker.ask(s.request);
    EXPECT_NE(r.describe(0.5).find(s.describes), std::string::npos) << s.request << ": " << r.describe(0.5);
    EXPECT_EQ(r.out, s.out) << s.request;
    // The note is expected only where the script gives an answer; a failed step's err is left
    // unchecked.
    if (*s.out) EXPECT_EQ(r.err, "a note\n") << s.request;
    EXPECT_EQ(worker.answered(), s.answered) << s.request;
  }
}

}  // namespace
