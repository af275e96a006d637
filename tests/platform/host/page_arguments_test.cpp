/*
 * Turns page query strings into command-line arguments with pageArguments and checks the result
 * from both ends. Good queries must give an exact argument list with no problems, where
 * withPageDefaults adds the part every page run shares; bad queries must give one problem whose
 * text names the fault. A last test passes the arguments on to parseOptions, so the names and
 * values written for a page must also be ones the command line accepts.
 */
#include "platform/host/page_arguments.h"

#include <gtest/gtest.h>

#include "platform/host/options.h"

using namespace pd;

namespace {

// The defaults go after the query's own arguments. The tests compare whole vectors, so this order
// is part of what they check.
std::vector<std::string> withPageDefaults(std::vector<std::string> args) {
  args.insert(args.end(),
              {"--push", std::string("unavailable:") + kPagePushStatus, "--record", kPageRecordingPath});
  return args;
}

TEST(PageArguments, ParametersBecomeOptionsThatStartTheRun) {
  // Arguments come in a fixed order, not the query's: bot&seed=N still gives --seed first, and
  // player before tournament gives --platform-url first. Names are decoded as well as values, so
  // se%65d is seed, and a + becomes a space. 18446744073709551615 is 2^64 - 1, the largest seed
  // that fits 64 bits.
  const std::pair<const char*, std::vector<std::string>> table[] = {
      {"", {}},
      {"seed=5&bot=1", {"--seed", "5", "--bot"}},
      {"bot&seed=18446744073709551615", {"--seed", "18446744073709551615", "--bot"}},
      {"bot=0", {}},
      {"se%65d=7", {"--seed", "7"}},
      {"seed=3&&utm_source=x", {"--seed", "3"}},
      {"player=Ann+Lee&tournament=http://127.0.0.1:8080", {"--platform-url", "http://127.0.0.1:8080", "--player", "Ann Lee"}},
      {"tournament=http://[::1]:8470/", {"--platform-url", "http://[::1]:8470/"}},
      {"tournament=http://pegs.example", {"--platform-url", "http://pegs.example"}},
  };
  for (auto& [query, args] : table) {
    PageArguments p = pageArguments(query);
    EXPECT_TRUE(p.problems.empty()) << query << ": " << (p.problems.empty() ? "" : p.problems[0]);
    EXPECT_EQ(p.args, withPageDefaults(args)) << query;
  }
  // A page the tournament served plays against it, unless told otherwise.
  const std::string served = "http://10.0.0.2:8080";
  EXPECT_EQ(pageArguments("bot=1", served).args, withPageDefaults({"--bot", "--platform-url", served}));
  // The word off drops the serving address altogether, while an address in the query replaces it.
  EXPECT_EQ(pageArguments("tournament=off", served).args, withPageDefaults({}));
  EXPECT_EQ(pageArguments("tournament=http://h:1", served).args, withPageDefaults({"--platform-url", "http://h:1"}));
  // A parameter nobody knows is listed apart and is not a problem, so a link with extra parameters
  // still starts the run.
  EXPECT_EQ(pageArguments("seed=3&utm_source=x").unknown, std::vector<std::string>{"utm_source"});
}

TEST(PageArguments, BadParametersAreNamedWithTheirProblem) {
  // The query is a std::string because one row builds its text: 33 bytes, one more than a name may
  // have. The seed 18446744073709551616 is likewise one past the largest.
  const std::pair<std::string, const char*> table[] = {
      {"seed=abc", "page parameter seed: 'abc' is not a whole number"},
      {"seed=-1", "page parameter seed: '-1'"},
      {"seed=18446744073709551616", "is not a whole number"},
      {"seed=", "page parameter seed: ''"},
      {"seed=1&seed=2", "page parameter seed: given twice"},
      {"bot=yes", "page parameter bot: 'yes' is not 1 or 0"},
      {"seed=%4", "a broken %-escape"},
      {"seed=%zz", "a broken %-escape"},
      {"tournament=ftp://h:1", "page parameter tournament: 'ftp://h:1': a tournament server's address starts with http://"},
      {"tournament=http://h:1/api", "is http://HOST:PORT, with nothing after it"},
      {"tournament=http://h:99999", "port is a number from 1 to 65535"},
      {"tournament=http://h:0", "port is a number from 1 to 65535"},
      {"tournament=http://h:", "port is a number from 1 to 65535"},
      {"tournament=http://h:8x", "port is a number from 1 to 65535"},
      {"tournament=http://[::1", "a [ before its host that no ] closes"},
      {"tournament=http://[::1]x", "with nothing after it"},
      {"tournament=http://ann@h:1", "names a host, and no user"},
      {"tournament=http://:1", "names a host"},
      {"player=", "page parameter player: a name is 1 to 32 bytes"},
      {"player=" + std::string(33, 'x'), "a name is 1 to 32 bytes"},
  };
  for (auto& [query, message] : table) {
    PageArguments p = pageArguments(query);
    // Stops the test on a wrong count, since the next line reads problems[0].
    ASSERT_EQ(p.problems.size(), 1u) << query;
    EXPECT_NE(p.problems[0].find(message), std::string::npos) << query << ": " << p.problems[0];
  }
}

// What the page asks for is what the command line would take.
TEST(PageArguments, TheOptionsParse) {
  PageArguments p = pageArguments("seed=42&bot=1");
  std::vector<std::string> all{"pegdrop"};
  all.insert(all.end(), p.args.begin(), p.args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of all, so all must be complete before this loop and stay
  // unchanged while argv is in use.
  for (std::string& a : all) argv.push_back(a.data());
  Options o;
  ASSERT_FALSE(parseOptions(int(argv.size()), argv.data(), o));
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.bot);
  EXPECT_EQ(o.record, kPageRecordingPath);
  EXPECT_EQ(o.push, std::string("unavailable:") + kPagePushStatus);
}

}  // namespace
