// Files a run writes as it goes: a write that fails is reported once, with the file and the
// system's message, and fails the run that asked for the file.
#include <gtest/gtest.h>

#include "common/program.h"
#include "common/temp_dir.h"
#include "platform/engine/output_file.h"

namespace {

TEST(OutputFile, TheFirstFailureIsKeptWithTheSystemsMessage) {
  pd::OutputFile f;
  ASSERT_EQ(f.open("/dev/full", "--trace /dev/full"), "");
  f.write(std::string(1 << 16, 'x'));  // more than a buffer: the write itself fails
  f.flush();
  f.write("more");
  f.close();
  EXPECT_EQ(f.problem(), "No space left on device");

  pdtest::TempDir tmp;
  pd::OutputFile missing;
  EXPECT_EQ(missing.open(tmp / "no/such/folder/f", "--log f"), "No such file or directory");
}

TEST(OutputFile, AFullDiskFailsTheRunOnceForEachFileAskedFor) {
  for (const char* option : {"--trace", "--log", "--record"}) {
    pdtest::ProgramResult r = pdtest::runProgram(fmt::format("--headless --frames 30 {} /dev/full", option));
    EXPECT_EQ(r.code, 1) << option << "\n" << r.err;
    const std::string line = fmt::format("pegdrop: {} /dev/full: could not be written: No space left on device\n", option);
    EXPECT_EQ(r.err, line) << option;
  }
}

}  // namespace
