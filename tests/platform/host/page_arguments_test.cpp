#include "platform/host/page_arguments.h"

#include <gtest/gtest.h>

#include "platform/host/options.h"

using namespace pd;

namespace {

std::vector<std::string> withPageDefaults(std::vector<std::string> args) {
  args.insert(args.end(),
              {"--push", std::string("unavailable:") + kPagePushStatus, "--record", kPageRecordingPath});
  return args;
}

TEST(PageArguments, ParametersBecomeOptionsThatStartTheRun) {
  const std::pair<const char*, std::vector<std::string>> table[] = {
      {"", {}},
      {"seed=5&bot=1", {"--seed", "5", "--bot"}},
      {"bot&seed=18446744073709551615", {"--seed", "18446744073709551615", "--bot"}},
      {"bot=0", {}},
      {"se%65d=7", {"--seed", "7"}},
      {"seed=3&&utm_source=x", {"--seed", "3"}},
  };
  for (auto& [query, args] : table) {
    PageArguments p = pageArguments(query);
    EXPECT_TRUE(p.problems.empty()) << query << ": " << (p.problems.empty() ? "" : p.problems[0]);
    EXPECT_EQ(p.args, withPageDefaults(args)) << query;
  }
  EXPECT_EQ(pageArguments("seed=3&utm_source=x").unknown, std::vector<std::string>{"utm_source"});
}

TEST(PageArguments, BadParametersAreNamedWithTheirProblem) {
  const std::pair<const char*, const char*> table[] = {
      {"seed=abc", "page parameter seed: 'abc' is not a whole number"},
      {"seed=-1", "page parameter seed: '-1'"},
      {"seed=18446744073709551616", "is not a whole number"},
      {"seed=", "page parameter seed: ''"},
      {"seed=1&seed=2", "page parameter seed: given twice"},
      {"bot=yes", "page parameter bot: 'yes' is not 1 or 0"},
      {"seed=%4", "a broken %-escape"},
      {"seed=%zz", "a broken %-escape"},
  };
  for (auto& [query, message] : table) {
    PageArguments p = pageArguments(query);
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
  for (std::string& a : all) argv.push_back(a.data());
  Options o;
  ASSERT_FALSE(parseOptions(int(argv.size()), argv.data(), o));
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.bot);
  EXPECT_EQ(o.record, kPageRecordingPath);
  EXPECT_EQ(o.push, std::string("unavailable:") + kPagePushStatus);
}

}  // namespace
