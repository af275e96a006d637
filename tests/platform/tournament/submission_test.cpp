/*
 * Follows a match from its seed to the screens that show its score. A run seed and a match number
 * give the match seed, the match's draws come from that, and a submitted score is answered after a
 * latency, once it has been written to the journal. The results and progression screens then read
 * their ranks and bests from that journal. Time moves only when a test runs frames or seconds, so
 * a test submits, runs past the latency and then looks. Beginning a match needs a router, so each
 * engine gets one.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "common/frames.h"
#include "common/temp_dir.h"
#include "common/trace_events.h"
#include "platform/download/recording_download.h"
#include "platform/engine/engine.h"
#include "platform/ui/raycast.h"
#include "platform/tournament/screens.h"
#include "platform/tournament/tournament.h"

using namespace pd;

namespace {

TEST(MatchRandom, SameSeedSameDrawsAndAlwaysBelowOne) {
  MatchRandom a(matchSeed(7, 1)), b(matchSeed(7, 1)), other(matchSeed(7, 2));
  int same = 0;
  for (int i = 0; i < 200000; ++i) {
    // All three generators are drawn once per round, which keeps them at the same position in
    // their sequences.
    float v = a.value();
    ASSERT_EQ(v, b.value());
    ASSERT_GE(v, 0.f);
    ASSERT_LT(v, 1.f);
    // A value just below one could round up when multiplied. The largest float below 1, about
    // 0.99999994, times 3 gives about 2.9999998, which still cuts to 2.
    ASSERT_LT(int(v * 3), 3) << "a drawn index stays inside a list of three";
    same += v == other.value();
  }
  // Two unrelated sequences may meet by chance now and then, so a few equal draws out of 200000
  // are allowed.
  EXPECT_LT(same, 100) << "another match has its own sequence";
  EXPECT_NE(matchSeed(7, 1), matchSeed(8, 1));
}

TEST(MatchRandom, TheTournamentReseedsPerMatchAndTracesEveryDraw) {
  Engine e;
  e.trace().captureInMemory(true);
  auto& t = e.provide(std::make_unique<Tournament>(e, 99));
  e.create("router").add<PlatformSceneRouter>();
  ASSERT_TRUE(t.beginMatch());
  // Kept to be compared below with a generator made from the seed alone, after the second match
  // has begun.
  float first = t.randomValue();
  t.randomValue();
  ASSERT_TRUE(t.beginMatch());
  EXPECT_EQ(t.currentMatch().number, 2);
  EXPECT_EQ(t.currentMatch().seed, matchSeed(99, 2));
  // A match's draws follow from the run seed and match number alone, so the first draw of match 1
  // can be made again later.
  EXPECT_EQ(MatchRandom(matchSeed(99, 1)).value(), first);
  EXPECT_EQ(pdtest::countWhere(e.trace().linesOf("platform"), {{"op", "random"}}), 2);
}

// The journal is not opened here; a test that expects scores to be recorded opens one itself.
struct SubmissionTest : ::testing::Test {
  Engine e;
  Tournament* t = nullptr;
  std::vector<std::string> answers;
  void SetUp() override {
    e.trace().captureInMemory(true);
    t = &e.provide(std::make_unique<Tournament>(e, 5));
    e.create("router").add<PlatformSceneRouter>();
  }
  // Both callbacks write to one list, so a test sees which answer came, how many there were and in
  // what order.
  void submit(int score) {
    t->submitScore(
        score, [this] { answers.push_back("success"); },
        [this](const std::string& reason) { answers.push_back("failure: " + reason); });
  }
};

TEST_F(SubmissionTest, AnsweredAfterTheLatencyAsTheModeSays) {
  // recorded is the number of scores in the journal afterwards: only a confirmed one is written.
  struct Case {
    const char* command;
    std::vector<std::string> answers;
    int64_t recorded;
  } cases[] = {
      {"ok", {"success"}, 1},
      {"fail closed for the night", {"failure: closed for the night"}, 0},
      {"none", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    answers.clear();
    // Opening in memory again starts an empty journal, so each case counts from 0.
    t->journal().open(MatchJournal::kInMemory);
    std::vector<std::string> args = {"submit"};
    std::string cmd = c.command;
    // The command is split at its first space, so "fail closed for the night" gives the arguments
    // "submit", "fail" and "closed for the night", the reason staying whole. For "ok" there is no
    // space and the whole word is taken.
    args.push_back(cmd.substr(0, cmd.find(' ')));
    if (cmd.find(' ') != std::string::npos) args.push_back(cmd.substr(cmd.find(' ') + 1));
    ASSERT_EQ(t->runCommand(args), "");
    ASSERT_TRUE(t->beginMatch());
    submit(1234);
    // The two steps stand on either side of the latency: no answer at 0.45 s, the answer by 0.55
    // s.
    pdtest::runSeconds(e, 0.45);
    EXPECT_TRUE(answers.empty()) << "not before the latency";
    pdtest::runSeconds(e, 0.1);
    EXPECT_EQ(answers, c.answers);
    pdtest::runSeconds(e, 2);
    EXPECT_EQ(answers, c.answers) << "one answer at most";
    EXPECT_EQ(t->journal().count(), c.recorded);
  }
}

TEST_F(SubmissionTest, AConfirmedScoreIsInTheJournalBeforeTheSuccessCallback) {
  t->journal().open(MatchJournal::kInMemory);
  ASSERT_TRUE(t->beginMatch());
  t->setMatchLevel("level-2");
  // Starts at -1 so that a callback that never ran differs from one that found an empty journal.
  int64_t seenInCallback = -1;
  t->submitScore(
      800, [&] { seenInCallback = t->journal().count(); }, [](const std::string&) {});
  pdtest::runSeconds(e, 0.6);
  EXPECT_EQ(seenInCallback, 1);
  auto recent = t->journal().recent(1);
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0].score, 800);
  EXPECT_EQ(recent[0].level, "level-2");
  EXPECT_EQ(recent[0].seed, t->currentMatch().seed);
  // The results display neither records it twice nor loses the rank.
  t->displayResults(800);
  EXPECT_EQ(t->journal().count(), 1);
  EXPECT_EQ(t->lastResult()->standing.rank, 1);
}

TEST_F(SubmissionTest, AnUnwritableJournalGivesAFailureNeverASuccess) {
  pdtest::TempDir dir;
  // A valid database that holds another program's table and not the journal's.
  const std::string foreign = dir / "foreign.sqlite";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(foreign.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE x(a)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  const std::string locked = dir / "locked.sqlite";
  {
    // The inner scope ends this journal before the second connection takes its lock, leaving a
    // well-formed file behind.
    MatchJournal made;
    ASSERT_EQ(made.open(locked), "");
  }
  ASSERT_EQ(sqlite3_open(locked.c_str(), &other), SQLITE_OK);
  // The transaction stays open through the loop below and holds the exclusive lock, so the journal
  // cannot write to this file until the rollback at the end.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO scores (match, run_seed, seed, level, score, "
                                "recorded_at) VALUES (1, 1, 1, 'L', 1, 't')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::ofstream(dir / "file") << "a file where a folder should be";

  for (const std::string& path : {foreign, locked, dir / "file/journal.sqlite"}) {
    SCOPED_TRACE(path);
    answers.clear();
    e.log().clear();
    // The result of opening is not looked at here: what counts is that the player's submission
    // hears of the problem.
    t->journal().open(path);
    submit(500);
    pdtest::runSeconds(e, 0.6);
    ASSERT_EQ(answers.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the answer.
    EXPECT_EQ(answers[0].rfind("failure: ", 0), 0u) << answers[0];
    EXPECT_NE(answers[0].find(path), std::string::npos) << "the reason names the journal";
    bool warned = false;
    for (auto& l : e.log().entries()) warned |= l.level == LogLevel::Warning;
    EXPECT_TRUE(warned);
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

TEST_F(SubmissionTest, CallbacksOfARemovedOwnerAreDroppedButTheScoreIsKept) {
  t->journal().open(MatchJournal::kInMemory);
  auto& owner = e.create("panel").add<PlatformSceneRouter>();
  owner.persistent = false;
  // The owner is passed last and ties only the callbacks to its life. The score belongs to the
  // match, so it is written after the owner has gone.
  t->submitScore(
      70, [&] { answers.push_back("success"); }, [](const std::string&) {}, &owner);
  e.remove(owner.gameObject());
  pdtest::runSeconds(e, 0.6);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(t->journal().count(), 1);
}

TEST_F(SubmissionTest, ResultsDisplayRecordsAnUnconfirmedScoreAndReturnShowsFreshResults) {
  t->journal().open(MatchJournal::kInMemory);
  // With no answer the score stays unconfirmed and out of the journal, which leaves the recording
  // to the results display.
  t->setSubmitMode({SubmitMode::Answer::None, {}});
  ASSERT_TRUE(t->beginMatch());
  submit(300);
  pdtest::runSeconds(e, 1);
  t->displayResults(300);
  EXPECT_EQ(t->journal().count(), 1) << "the results display submits the score";
  EXPECT_EQ(t->screen(), PlatformScreen::Results);

  // The level and tally the game handed over for a match come with its results, grouped.
  t->setSubmitMode({});
  ASSERT_TRUE(t->beginMatch());
  t->setMatchLevel("Rows");
  const std::vector<TallyLine> tally{{"Pegs 3/5 (9/40)", "125"}, {"Bonus", "12,000"}};
  t->setMatchTally(tally);
  submit(12125);
  pdtest::runSeconds(e, 0.6);
  registerPlatformScreens(e);
  t->returnToPlatform();
  pdtest::runFrames(e, 1);
  auto* results = e.findComponent<PlatformResults>();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->title, "A new best!");
  // The journal holds 300 from the first match and now 12,125, hence rank 1 of 2.
  EXPECT_EQ(results->lines, (std::vector<std::string>{"12,125", "Level: Rows", "Rank 1 of 2"}));
  EXPECT_EQ(results->tally, tally);
  ASSERT_TRUE(results->press("Play again"));
  EXPECT_EQ(t->currentMatch().number, 3);
  EXPECT_TRUE(t->matchLevel().empty()) << "a new match starts without the last one's level";
  submit(200);
  pdtest::runSeconds(e, 0.6);
  t->returnToPlatform();
  pdtest::runFrames(e, 1);
  // The screen is looked up again after the load, as the earlier pointer belongs to the screen
  // that was shown before.
  results = e.findComponent<PlatformResults>();
  ASSERT_NE(results, nullptr);
  // 200 comes below 12,125 and 300, hence rank 3 of 3. The best is shown because this score is not
  // it, and there is no level line since none was set for this match.
  EXPECT_EQ(results->lines, (std::vector<std::string>{"200", "Rank 3 of 3", "Your best: 12,125"}));
  EXPECT_TRUE(results->tally.empty());
  // No match was played since the last results, so this return has nothing new to show.
  t->returnToPlatform();
  EXPECT_EQ(t->screen(), PlatformScreen::Lobby) << "results are shown once";
}

// Where the run's recording can be handed over, the results offer it at the foot of the
// screen, and nothing else moves: a recorded touch on "Menu" lands on it in every build.
TEST(ResultsScreen, OffersTheRecordingWhereItCanBeHandedOverAndMovesNothingElse) {
  // Holds copies of what was on the screen, since the engine and its components are gone when the
  // function below returns.
  struct Shown {
    std::optional<Vec2> menu, download;
    std::vector<PlatformPanel::Button> foot;
    bool pressed = false, servedOnce = false;
  };
  auto show = [](bool offered) {
    Engine e;
    auto& t = e.provide(std::make_unique<Tournament>(e, 5));
    e.create("router").add<PlatformSceneRouter>();
    t.journal().open(MatchJournal::kInMemory);
    // The only difference between the two runs is whether the engine has this service; the screen
    // decides by it whether to offer the button.
    RecordingDownload* download = offered ? &e.provide(std::make_unique<RecordingDownload>()) : nullptr;
    registerPlatformScreens(e);
    Shown out;
    // The fatal test macros need a function that returns nothing, so a failure here returns the
    // empty result and the check on the menu position outside reports it.
    if (!t.beginMatch()) return out;
    t.submitScore(500, [] {}, [](const std::string&) {});
    pdtest::runSeconds(e, 0.6);
    t.returnToPlatform();
    pdtest::runFrames(e, 1);
    auto* results = e.findComponent<PlatformResults>();
    if (!results) return out;
    out.menu = locateButton(e, "ClickOnMenu", 0);
    out.download = locateButton(e, "ClickOnDownloadRecording", 0);
    out.foot = results->footButtons;
    out.pressed = results->press("Download recording");
    // The press leaves one request: the first take gets it and the second finds none. Without the
    // service this stays false.
    out.servedOnce = download && download->takeRequest() && !download->takeRequest();
    return out;
  };
  const Shown plain = show(false), offering = show(true);
  ASSERT_TRUE(plain.menu);
  EXPECT_TRUE(plain.foot.empty());
  EXPECT_FALSE(plain.download);
  EXPECT_FALSE(plain.pressed);
  ASSERT_EQ(offering.foot.size(), 1u);
  // Equal positions show that the added button did not shift the panel.
  EXPECT_EQ(offering.menu, plain.menu);
  ASSERT_TRUE(offering.download);
  EXPECT_GT(offering.download->y, plain.menu->y + 60) << "at the foot, below the panel";
  EXPECT_TRUE(offering.pressed);
  EXPECT_TRUE(offering.servedOnce) << "one press, one hand-over";
}

TEST_F(SubmissionTest, TheProgressionRoomChartsTheScoresOldestFirstWithTheBestInGold) {
  t->journal().open(MatchJournal::kInMemory);
  // 1290 comes twice, to show that a tie for the best marks the earlier bar alone.
  for (int32_t score : {400, 1290, 90, 1290, 700}) {
    ASSERT_TRUE(t->beginMatch());
    t->setMatchLevel("Rows");
    submit(score);
    // Each score is confirmed before the next match begins, so the journal holds them in the order
    // played.
    pdtest::runSeconds(e, 0.6);
  }
  // The room is set up directly from the tournament, without loading its scene.
  auto* room = &e.create("room").add<PlatformProgressionRoom>();
  room->setUp(*t);
  EXPECT_EQ(room->lines,
            (std::vector<std::string>{"Best: 1,290", "Matches played: 5", "Last match: Rows, 700"}));
  std::vector<std::pair<int32_t, bool>> bars;
  for (const auto& b : room->chart) bars.push_back({b.score, b.best});
  EXPECT_EQ(bars, (std::vector<std::pair<int32_t, bool>>{{400, false}, {1290, true}, {90, false}, {1290, false},
                                                         {700, false}}));
}

}  // namespace
