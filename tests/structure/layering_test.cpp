// The layers of the tree, read from its #include lines: platform/ -> core/ -> the game's pieces
// -> match/ -> scenes/ -> app/, no include going up, no circle of folders, and SDL, Box2D,
// SQLite and the OS seen only by platform/ (exceptions in layering_allow.txt, each with a reason).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "structure/include_graph.h"

namespace pdtest {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "\n  " + l;
  return s;
}

const SourceTree& realTree() {
  // Read on first use and then shared by the tests of the program, which only read it.
  static const SourceTree tree = readTree(PEGDROP_SOURCE_DIR);
  return tree;
}

std::vector<Allowance> allowList(std::vector<std::string>& errors) {
  // If the file can't be opened the text is empty: no entries and no errors, and the includes it
  // should excuse are then reported as broken.
  std::ifstream in(std::string(PEGDROP_SOURCE_DIR) + "/tests/structure/layering_allow.txt");
  std::stringstream text;
  text << in.rdbuf();
  return parseAllowList(text.str(), errors);
}

TEST(Layering, TheTreeIsReadWhole) {
  // A tree read from the wrong place would pass every rule.
  EXPECT_TRUE(realTree().count("platform/engine/engine.h"));
  EXPECT_TRUE(realTree().count("match/game_manager.h"));
  // Guards against a tree that was found but yielded few include lines, which the other rules
  // would accept without a word.
  EXPECT_GT(includesOf(realTree()).size(), 500u);
}

TEST(Layering, NoIncludeGoesUpALayer) {
  auto broken = upwardIncludes(realTree());
  EXPECT_TRUE(broken.empty()) << joined(broken);
}

TEST(Layering, EveryFolderHasALayer) {
  auto unknown = unknownFolders(realTree());
  EXPECT_TRUE(unknown.empty()) << "give these folders a layer in include_graph.cpp and the README:"
                               << joined(unknown);
}

TEST(Layering, NoFolderIncludesAFolderThatIncludesIt) {
  auto cycles = folderCycles(realTree());
  EXPECT_TRUE(cycles.empty()) << joined(cycles);
}

TEST(Layering, OnlyPlatformSeesSdlBox2dSqliteOrTheOs) {
  std::vector<std::string> errors;
  const auto allowed = allowList(errors);
  EXPECT_TRUE(errors.empty()) << joined(errors);
  std::vector<bool> used;
  auto broken = platformOnlyIncludes(realTree(), allowed, used);
  EXPECT_TRUE(broken.empty()) << joined(broken);
  // The list is checked in both directions: an include needs an entry, and an entry needs an
  // include, so outdated exceptions cannot pile up.
  for (size_t i = 0; i < allowed.size(); ++i)
    EXPECT_TRUE(used[i]) << "layering_allow.txt: " << allowed[i].file << " no longer includes "
                         << allowed[i].header << "; drop the entry";
}

// The rules themselves, on a made-up tree with one fault each.
TEST(Layering, EachRuleCatchesItsFault) {
  // Every include here points down or stays in its folder. backend.h brings SDL directly and
  // draw.h only through it, and the test file's unistd.h needs the allowance below.
  const SourceTree base = {
      {"platform/engine/engine.h", ""},
      {"platform/presentation/backend.h", "#include <SDL.h>\n"},
      {"platform/presentation/draw.h", "#include \"platform/presentation/backend.h\"\n"},
      {"core/match.h", "#include \"platform/engine/engine.h\"\n"},
      {"physics/peg.h", "#include \"core/match.h\"\n"},
      {"audio/sfx.h", "#include \"core/match.h\"\n"},
      {"match/game_manager.h", "#include \"physics/peg.h\"\n"},
      {"scenes/game_scene.cpp", "#include \"match/game_manager.h\"\n"},
      {"app/main.cpp", "#include \"scenes/game_scene.cpp\"\n"},
      {"tests/a_test.cpp", "#include <unistd.h>\n#include \"app/main.cpp\"\n"},
  };
  const std::vector<Allowance> allowed = {{"tests/a_test.cpp", "unistd.h", "why"}};
  std::vector<bool> used;
  // The base has to pass every rule first; otherwise a message found in the loop below might come
  // from the base and not from the added file.
  ASSERT_TRUE(upwardIncludes(base).empty());
  ASSERT_TRUE(folderCycles(base).empty());
  ASSERT_TRUE(unknownFolders(base).empty());
  ASSERT_TRUE(platformOnlyIncludes(base, allowed, used).empty());
  // Shows that the allowance was needed, and that the rule had something to excuse.
  ASSERT_TRUE(used[0]);

  struct Case {
    const char* fault;
    std::vector<std::pair<const char*, const char*>> files;  // added to the tree
    const char* expected;                                    // a piece of a message expected
  };
  const Case cases[] = {
      {"a piece includes the match",
       {{"physics/ball.cpp", "#include \"match/game_manager.h\"\n"}},
       "physics/ball.cpp:1: includes match/game_manager.h: the match is above the game's pieces"},
      {"the platform includes the game",
       {{"platform/engine/engine.cpp", "\n#include \"core/match.h\"\n"}},
       "platform/engine/engine.cpp:2: includes core/match.h"},
      {"the scenes include the application",
       {{"scenes/menu.cpp", "#  include \"app/main.cpp\"\n"}},
       "the application is above the scenes"},
      {"a piece includes SDL",
       {{"ui/menu.cpp", "#include <SDL_ttf.h>\n"}},
       "ui/menu.cpp:1: includes SDL_ttf.h"},
      {"a piece includes the OS", {{"audio/file.cpp", "#include <sys/stat.h>\n"}}, "includes sys/stat.h"},
      {"a scene includes a platform header that brings SDL",
       {{"scenes/x.cpp", "#include \"platform/presentation/draw.h\"\n"}},
       "a platform header that brings"},
      {"two pieces include each other",
       {{"audio/sfx.cpp", "#include \"physics/peg.h\"\n"}, {"physics/peg.cpp", "#include \"audio/sfx.h\"\n"}},
       "audio -> physics"},
      {"two platform folders include each other",
       {{"platform/engine/log.cpp", "#include \"platform/presentation/draw.h\"\n"},
        {"platform/presentation/draw.cpp", "#include \"platform/engine/engine.h\"\n"}},
       "platform/engine -> platform/presentation"},
      {"a folder without a layer", {{"gadgets/x.cpp", ""}}, "gadgets/"},
  };
  for (const Case& c : cases) {
    // Each case works on its own copy, so faults do not add up from one case to the next.
    SourceTree tree = base;
    for (const auto& [file, text] : c.files) tree[file] = text;
    std::string found;
    // Every rule runs for each case, as one fault can break several. core/match.h already includes
    // platform/engine, so the platform including core goes up a layer and closes a circle too. The
    // expected piece must appear somewhere in the joined messages.
    for (auto& v : {upwardIncludes(tree), folderCycles(tree), unknownFolders(tree),
                    platformOnlyIncludes(tree, allowed, used)})
      found += joined(v);
    EXPECT_NE(found.find(c.expected), std::string::npos) << c.fault << ", found:" << found;
  }
}

TEST(Layering, AnAllowListLineWithoutAReasonIsRefused) {
  std::vector<std::string> errors;
  auto a = parseAllowList("# a comment\n\ntests/x.cpp unistd.h -- pid\ntests/y.cpp sys/wait.h\n", errors);
  // Stops the test on a wrong size, since the next line reads a[0].
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].why, "pid");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("line 4"), std::string::npos);
}

}  // namespace
}  // namespace pdtest
