// The stored recordings of tests/golden/ (a win, a fever finish, a loss, a quit) still replay
// to the final score and trace digest of tests/golden/scores.txt. A change that alters them is
// deliberate: scripts/make-golden makes them again, with a new recording version.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/program.h"

namespace {

const std::string kGolden = std::string(PEGDROP_SOURCE_DIR) + "/tests/golden/";

struct Golden {
  std::string file, trace;
  int score = 0;
};

std::vector<Golden> goldens() {
  std::vector<Golden> all;
  std::ifstream in(kGolden + "scores.txt");
  for (Golden g; in >> g.file >> g.score >> g.trace;) all.push_back(g);
  return all;
}

TEST(GoldenRecordings, EachVerifiesToItsStoredScoreAndDigest) {
  const std::vector<Golden> all = goldens();
  ASSERT_EQ(all.size(), 4u) << "tests/golden/scores.txt: one line per recording";
  for (const Golden& g : all) {
    std::ifstream in(kGolden + g.file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\n# trace " + g.trace + "\n"), std::string::npos)
        << g.file << ": its trace digest is not the one stored in scores.txt";
    const pdtest::ProgramResult r = pdtest::runProgram("verify " + kGolden + g.file, 120);
    EXPECT_EQ(r.code, 0) << g.file << ":\n" << r.out << r.err;
    EXPECT_NE(r.out.find(fmt::format(": final score {}\n", g.score)), std::string::npos) << g.file << ":\n" << r.out;
  }
}

}  // namespace
