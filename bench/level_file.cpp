// Checking a level file: a shipped level, and the densest board the loader accepts (about 700
// round pegs packed edge to edge), where the pairwise overlap check dominates.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <string>

#include "match/level_file.h"

namespace {

using pegdrop::kBoardMaxX, pegdrop::kBoardMaxY, pegdrop::kBoardMinX, pegdrop::kBoardMinY;

// A file that cannot be opened gives an empty text and no error here; only the parse result
// checked in run can stop the benchmark.
std::string shippedText(const char* file) {
  std::ifstream in(std::string(PEGDROP_CONTENT_DIR) + "/levels/" + file);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string packedText() {
  std::string text = "{\"name\": \"packed\", \"pegs\": [";
  // Rows sit a hair over sqrt(3)/2 of dx apart, so diagonal neighbours, offset 0.1225 across and
  // about 0.2122 up, are about 0.24502 apart, not under the 0.245 within a row.
  const float dx = 0.245f, dy = 0.245f * 0.8661f;
  for (int r = 0; kBoardMinY + r * dy <= kBoardMaxY; ++r)
    for (float x = kBoardMinX + (r % 2) * dx / 2; x <= kBoardMaxX; x += dx)
      text += fmt::format("{{\"x\": {:.4f}, \"y\": {:.4f}, \"kind\": \"Normal\"}},", x, kBoardMinY + r * dy);
  // Each peg ends in a comma, so the last one becomes the closing bracket.
  text.back() = ']';
  return text + "}";
}

// The caller builds the text beforehand, so file reading and formatting stay out of the timed
// loop.
void run(benchmark::State& state, const std::string& text) {
  std::size_t pegs = 0;
  for (auto _ : state) {
    auto r = pegdrop::parseLevel(text, "bench.json");
    if (!r.ok()) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    pegs = r.level->pegs.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["pegs"] = double(pegs);
}

void BM_ParseShippedLevel(benchmark::State& state) {
  run(state, shippedText("04-slants.json"));
}
BENCHMARK(BM_ParseShippedLevel)->Unit(benchmark::kMicrosecond);

void BM_ParsePackedBoard(benchmark::State& state) {
  run(state, packedText());
}
BENCHMARK(BM_ParsePackedBoard)->Unit(benchmark::kMillisecond);

}  // namespace
