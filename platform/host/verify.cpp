#include "platform/host/verify.h"

#include <fmt/format.h>

#include <cstdio>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/host/recording.h"
#include "platform/tournament/tournament.h"

#ifndef PEGDROP_VERSION
#define PEGDROP_VERSION "unknown"
#endif

namespace pd {

namespace {
std::string scores(const std::vector<Submission>& s) {
  std::string out;
  for (const Submission& x : s)
    out += fmt::format("{}match {}: {}", out.empty() ? "" : ", ", x.match, x.score);
  return out.empty() ? "none" : out;
}
}  // namespace

int verifyVerdict(const Engine& replayed, const RecordingInfo& rec, const std::string& path) {
  const Tournament* t = replayed.service<Tournament>();
  const std::vector<Submission> reached = t ? t->submissions() : std::vector<Submission>{};
  std::fputs(fmt::format("{}: final score {}\n", path,
                         reached.empty() ? "none submitted" : std::to_string(reached.back().score))
                 .c_str(),
             stdout);

  std::vector<std::string> why;
  if (rec.format > 0 && rec.format < kRecordingFormat)
    why.push_back(fmt::format("it is of recording format {}, whose builds play differently from this one (format {})",
                              rec.format, kRecordingFormat));
  if (!rec.checksum)
    why.push_back("the recording was never finished: it has no checksum");
  else if (!rec.checksumMatches)
    why.push_back("the recording was changed after it was written: its checksum does not match");
  if (rec.submitted.empty())
    why.push_back("the recording holds no submitted score");
  else if (reached != rec.submitted)
    why.push_back(fmt::format("the replay submits {} where the recording holds {}", scores(reached),
                              scores(rec.submitted)));
  if (rec.trace && *rec.trace != replayed.trace().digest())
    why.push_back("the replay's events differ from the recorded run's");

  if (why.empty()) {
    std::fputs(
        fmt::format("{}: verified: the recorded score {} is reached\n", path, rec.submitted.back().score)
            .c_str(),
        stdout);
    return 0;
  }
  for (const std::string& w : why)
    std::fputs(fmt::format("{}: does not verify: {}\n", path, w).c_str(), stdout);
  return 1;
}

}  // namespace pd
