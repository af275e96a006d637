#include "platform/engine/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

using namespace pd;

namespace {

// Every build reads numbers of scripts, recordings and options alike, whatever its C++ library.
TEST(NumberText, ReadsTheDecimalFormAndNothingElse) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"0", true, 0},        {"-1.5", true, -1.5},  {"2e3", true, 2000},      {".5", true, 0.5},
      {"5.", true, 5},       {"1E-2", true, 0.01},  {"0.016666", true, 0.016666},
      {"", false, 0},        {"-", false, 0},       {".", false, 0},          {"+1", false, 0},
      {" 1", false, 0},      {"1 ", false, 0},      {"0x10", false, 0},       {"1e", false, 0},
      {"1e+", false, 0},     {"inf", false, 0},     {"nan", false, 0},        {"1e400", false, 0},
      {"1,5", false, 0},     {"--1", false, 0},
  };
  for (const auto& c : cases) {
    double v = -7;
    EXPECT_EQ(readNumber(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : -7) << c.text << ": a refused text leaves the number alone";
  }
}

// A recording writes a float's shortest text; reading it must give that float, not the double
// nearest the text rounded again.
TEST(NumberText, FloatsComeBackExactlyFromTheirShortestText) {
  const struct {
    const char* text;
    float value;
  } cases[] = {{"0.1", 0.1f}, {"3.4028235e38", FLT_MAX}, {"1.1754944e-38", FLT_MIN}, {"16777217", 16777216.f},
                 // just above halfway between 1 and the next float: through a double it would tie to 1
                 {"1.00000005960464477539062500000000001", 1.00000011920928955078125f}};
  for (const auto& c : cases) {
    float v = 0;
    ASSERT_TRUE(readNumber(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  float v = 0;
  EXPECT_FALSE(readNumber("3.5e38", v)) << "beyond a float";
}

}  // namespace
