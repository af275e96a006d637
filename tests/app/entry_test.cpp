// Tournament entries: a match played on a ticket's seed, recorded with its ticket and the
// identity of the build and content that played it.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "common/game_run.h"
#include "common/program.h"
#include "common/read_file.h"
#include "common/temp_dir.h"
#include "common/trace_events.h"
#include "platform/engine/trace.h"
#include "platform/host/game_facts.h"
#include "platform/host/recording.h"
#include "platform/tournament/ticket_signing.h"

namespace {

using pdtest::readAll;

// The temporary stream closes at the end of its statement, so the text is on disk before the path
// is handed to a program. A file already at the path is replaced, which lets callers reuse one
// name.
std::string write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Each test gets its own directory and a key made of 48 'k' characters. The verification test
// writes the same 48 characters to a key file, and the two must stay equal for tickets issued here
// to pass in the program.
class Entry : public ::testing::Test {
 protected:
  pdtest::TempDir tmp;
  pd::TicketKey key{std::string(48, 'k')};
};

// The command line gives seed 4 and the ticket 123456789, so finding the latter in the trace's
// match event shows that the ticket decides the match's seed.
TEST_F(Entry, TheMatchPlaysTheTicketsSeedAndTheRecordingCarriesTicketAndIdentity) {
  const pd::MatchTicket ticket = pd::issueTicket(key, 123456789, 4'000'000'000);
  const std::string t = write(tmp / "ticket", pd::ticketText(ticket) + "\n");
  const std::string rec = tmp / "r.txt", trace = tmp / "t.jsonl", again = tmp / "again.jsonl";
  auto r = pdtest::runProgram(
      fmt::format("--headless --bot --seed 4 --ticket {} --record {} --trace {}", t, rec, trace), 120);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string recording = readAll(rec), traced = readAll(trace);
  EXPECT_EQ(pdtest::where(pdtest::parseTraceText(traced), {{"op", "match"}, {"match", 1}, {"seed", 123456789}}).size(), 1u);
  EXPECT_NE(recording.find("\n# ticket " + pd::ticketText(ticket) + "\n"), std::string::npos) << recording;
  EXPECT_TRUE(std::regex_search(recording, std::regex("\n# build ieee754-\\S+\n# content levels=[0-9a-f]{16} "
                                                      "constants=[0-9a-f]{16}\n")))
      << recording;
  // The replay takes the ticket from the recording and plays the same match.
  ASSERT_EQ(pdtest::runProgram(fmt::format("--headless --script {} --trace {}", rec, again), 120).code, 0);
  // The replay is given neither --bot, --seed nor --ticket, so whatever shapes the trace has to
  // come out of the recording.
  EXPECT_EQ(readAll(again), traced);
}

TEST_F(Entry, ABadTicketFileStopsTheGameSayingWhy) {
  const std::string good = pd::ticketText(pd::issueTicket(key, 5, 4'000'000'000));
  struct Case {
    std::string text, problem;
  };
  // The first test's ticket file also ends in a newline and is accepted, so in the doubled case it
  // is the second ticket that spoils the file. The last case cuts three characters from the end of
  // the text.
  const Case cases[] = {
      {"", "not a ticket"},
      {good + "\n" + good + "\n", "mac="},
      {good.substr(0, good.size() - 3), "mac="},
  };
  for (const Case& c : cases) {
    auto r = pdtest::runProgram(fmt::format("--headless --bot --ticket {}", write(tmp / "bad", c.text)));
    // Code 2 marks a ticket file that cannot be used; a recording refused by verify mostly gives 1
    // in the table further down.
    EXPECT_EQ(r.code, 2) << c.text;
    EXPECT_NE(r.err.find("--ticket " + (tmp / "bad") + ": " ), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
  }
}

// The text with its checksum made again, as a forger does: the footer is public.
std::string resealed(std::string text) {
  // The text must already have a footer, or erase throws. The search runs from the end, and the
  // digest is taken after the old footer is gone, so it covers everything before the footer,
  // including the last newline.
  text.erase(text.rfind("# checksum "));
  return text + fmt::format("# checksum {:016x}\n", pd::digestOf(text));
}

// After the line that starts with prefix, these lines.
std::string inserted(std::string text, const std::string& prefix, const std::string& lines) {
  // The leading newline ties the prefix to the start of a line, so the very first line of the text
  // is never matched. With the prefix "step ", the text "a\nstep 1\nb\n" matches at 1, the line's
  // end is found at 8, and the new lines go in at 9, before "b".
  const size_t at = text.find("\n" + prefix);
  // The function returns a string, so ASSERT cannot be used here; after a failed check the lines
  // still go in, at the wrong place.
  EXPECT_NE(at, std::string::npos) << prefix;
  return text.insert(text.find('\n', at + 1) + 1, lines);
}

// Only the first match changes, and a pattern that matches nothing gives the text back as it was.
// A $ in the replacement can be read as a reference to a group.
std::string replaced(std::string text, const std::regex& what, const std::string& by) {
  return std::regex_replace(text, what, by, std::regex_constants::format_first_only);
}

// Two matches played through the mouse, as a person plays them, recorded in this process.
std::string twoMatches(const std::string& path) {
  pdtest::GameRun run(6);
  EXPECT_TRUE(run.start());
  pd::Recorder recorder;
  // The recorder is open before the observer is set, so the first frame passed on already has
  // somewhere to go.
  EXPECT_EQ(recorder.open(path, run.options, run.engine.prefs().text(), run.engine.service<pd::GameFacts>()), "");
  run.engine.journalObserver = [&](const pd::JournalFrame& f) { recorder.frame(f); };
  // The button is located anew for each press, since the scene changes between them. The ASSERT
  // inside leaves only this lambda: the test is marked as failed, but the rest of the function
  // still runs.
  auto press = [&](const std::string& handler) {
    auto at = run.engine.automation().locateButton(handler, 0);
    ASSERT_TRUE(at) << handler;
    run.engine.queueInput(pd::InputEvent::at(pd::InputEvent::Kind::MouseMove, *at));
    run.engine.queueInput(pd::InputEvent::at(pd::InputEvent::Kind::MouseDown, *at));
    // A frame passes between down and up, so the game sees the button held before it is let go.
    run.frames(1);
    run.engine.queueInput(pd::InputEvent::at(pd::InputEvent::Kind::MouseUp, *at));
    run.frames(1);
  };
  EXPECT_TRUE(run.until("Menu"));
  run.seconds(1);
  press("ClickOnPlayButton");
  EXPECT_TRUE(run.until("Platform"));
  run.seconds(1);
  press("ClickOnPlayMatch");
  for (int match = 0; match < 2; ++match) {
    EXPECT_TRUE(run.until("Game"));
    run.seconds(110);  // the clock runs out, the tally counts up
    press("ClickOnSubmitButton");
    EXPECT_TRUE(run.until("Platform"));
    run.seconds(1);
    // Only the first match is followed by another, so the loop ends on the platform screen with
    // two scores submitted.
    if (match == 0) press("ClickOnPlayAgain");
  }
  recorder.finish(run.engine);
  // The observer holds a reference to the recorder, which is destroyed before the run because it
  // was declared later. Clearing it keeps the engine from calling into a dead object.
  run.engine.journalObserver = nullptr;
  return readAll(path);
}

// Every forgery a player who wants a better score tries, each with its footer made again, is
// refused, saying why; the honest entry verifies, and its verdict names ticket, content and build.
TEST_F(Entry, StrictVerificationRefusesEveryForgeryAndAcceptsTheHonestEntry) {
  const int64_t expires = 4'000'000'000;
  const pd::MatchTicket ticket = pd::issueTicket(key, 987654321, expires);
  const std::string keyFile = write(tmp / "key", std::string(48, 'k'));
  // Replaces whatever mode the file was created with, leaving access to the owner alone.
  std::filesystem::permissions(keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace);
  const std::string rec = tmp / "entry.txt";
  ASSERT_EQ(pdtest::runProgram(fmt::format("--headless --bot --seed 8 --ticket {} --record {}",
                                           write(tmp / "ticket", pd::ticketText(ticket)), rec),
                               120)
                .code,
            0);
  const std::string honest = readAll(rec);
  // The time is passed in, 60 short of the expiry, so the verdict does not depend on the day the
  // test is run.
  const std::string check = fmt::format(" --key {} --now {}", keyFile, expires - 60);

  // The honest entry, in both forms of the verdict.
  auto r = pdtest::runProgram("verify " + rec + check, 120);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("verified as an entry (ticket " + ticket.nonce), std::string::npos) << r.out;
  EXPECT_TRUE(std::regex_search(r.out, std::regex("\\(build ieee754-\\S+, levels [0-9a-f]{16}, constants")))
      << r.out;
  r = pdtest::runProgram("verify " + rec + check + " --json", 120);
  EXPECT_EQ(r.code, 0);
  // Two seeds appear: "matchSeed" is the ticket's number, 987654321, and "seed" is the 8 of the
  // command line, written as a string.
  for (const std::string& field : std::vector<std::string>{"\"verdict\":\"entry\"", "\"matchSeed\":987654321", "\"seed\":\"8\"",
                            "\"level\":\"", "\"deal\":[\"", "\"score\":", "\"frames\":", "\"build\":\"ieee754-",
                            "\"content\":{\"constants\":\"", "\"nonce\":\"" + ticket.nonce, "\"reason\":\"\""})
    EXPECT_NE(r.out.find(field), std::string::npos) << field << " in " << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one object";

  pd::TicketKey otherKey(std::string(48, 'o'));
  // Same seed and expiry as the real ticket, signed with the other key, so only the signature can
  // give it away.
  const std::string otherSigner = pd::ticketText(pd::issueTicket(otherKey, ticket.seed, expires));
  // Signed with the right key, but for 987654322, one more than the seed that was played. The
  // signature holds, and the refusal has to come from comparing the ticket with the match.
  const std::string otherSeed = pd::ticketText(pd::issueTicket(key, ticket.seed + 1, expires));
  // The pattern takes in the newlines on both sides of the ticket line, so each replacement has to
  // put them back.
  const std::regex ticketLine("\n# ticket [^\n]*\n");
  struct Forgery {
    const char* what;
    std::string text;
    std::string reason;
    int code = 1;
    std::string options = "";
  };
  // Most rows change one thing in the honest text and make the footer again, so the refusal must
  // come from the change itself and not from the checksum. The rows with frames after the checksum
  // keep the original footer, because what follows it is the point. The recording of two matches
  // is played without a ticket, yet the reason looked for is the number of matches.
  const Forgery forgeries[] = {
      {"the development keys", resealed(inserted(inserted(honest, "# option --seed", "# option --editor\n"),
                                                 "step ", "key 4\nkey 5\n")),
       "played with --editor, which an entry may not use"},
      {"a development key alone", resealed(inserted(honest, "step ", "key 4\n")),
       "key 4 is not a key the game answers for a player"},
      {"a level of one's own", resealed(inserted(honest, "# option --seed", "# input --level bonanza.json\n")),
       "a level bonanza.json of its own"},
      {"another first scene", resealed(inserted(honest, "# option --seed", "# option --start-scene Game\n")),
       "--start-scene, which an entry may not use"},
      {"aim", resealed(inserted(honest, "step ", "aim -60\n")), "'aim' is input only a script makes"},
      {"click", resealed(inserted(honest, "step ", "click ClickOnPlayMatch\n")), "'click' is input only a script"},
      {"platform", resealed(inserted(honest, "step ", "platform match\n")), "'platform' is input only"},
      {"push", resealed(inserted(honest, "step ", "push token abc\n")), "'push' is input only"},
      {"a tap", resealed(inserted(honest, "step ", "tap 270 600\n")), "'tap' is input only"},
      {"frames after the checksum", honest + "frames 100\n", "1 line after its checksum"},
      {"a long run after the checksum", honest + "frames 10000000\n", "", 2},
      {"other levels", resealed(replaced(honest, std::regex("levels=[0-9a-f]{16}"), "levels=0123456789abcdef")),
       "made with other levels"},
      {"other rules", resealed(replaced(honest, std::regex("constants=[0-9a-f]{16}"), "constants=0123456789abcdef")),
       "made with other game rules"},
      {"another build", resealed(replaced(honest, std::regex("\n# build [^\n]*"), "\n# build ieee754-fused")),
       "floating-point profile ieee754-fused"},
      {"an older recorder", resealed(replaced(replaced(honest, std::regex("recording 2"), "recording 1"),
                                              std::regex("\n# build [^\n]*"), "")),
       "format 1"},
      {"no ticket", resealed(replaced(honest, ticketLine, "\n")), "no ticket: a practice run is never an entry"},
      {"two tickets", resealed(replaced(honest, ticketLine, "\n# ticket " + otherSeed + "\n# ticket " +
                                                                pd::ticketText(ticket) + "\n")),
       "it names 2 tickets"},
      {"a ticket of another key", resealed(replaced(honest, ticketLine, "\n# ticket " + otherSigner + "\n")),
       "its signature is not the tournament's"},
      {"a ticket for another board", resealed(replaced(honest, ticketLine, "\n# ticket " + otherSeed + "\n")),
       "differ"},
      {"an expired ticket", honest, "it expired at", 1, fmt::format(" --now {}", expires)},
      {"a better score", resealed(replaced(honest, std::regex("# submitted 1 (\\d+)"), "# submitted 1 99999")),
       "where the recording holds match 1: 99999"},
      {"two matches", twoMatches(tmp / "two.txt"), "it plays 2 matches; an entry is one"},
  };
  for (const Forgery& f : forgeries) {
    const std::string path = write(tmp / "forged.txt", f.text);
    // A row with options of its own gets them in place of the shared time. The expired ticket is
    // checked at exactly its expiry, so that moment already counts as too late.
    const std::string options = f.options.empty() ? check : fmt::format(" --key {}{}", keyFile, f.options);
    auto v = pdtest::runProgram("verify " + path + options, 120);
    EXPECT_EQ(v.code, f.code) << f.what << "\n" << v.out << v.err;
    // Output and errors are searched together, so a row need not say which stream carries its
    // reason.
    EXPECT_NE((v.out + v.err).find(f.reason), std::string::npos) << f.what << "\n" << v.out << v.err;
  }
}

}  // namespace

