/*
 * Writes a claimed entry's recording to a file, has the game replay it, and turns the outcome into
 * a verdict. A replay that started but ended abnormally becomes a refusal with a reason; when the
 * file could not be written or the process not started there is no verdict, and the entry can be
 * tried again. A JSON answer is preferred, with the plain text lines as the fallback.
 */
#include "server/verifier.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace pd::server {

namespace {

// An empty path is left alone: it would be found at every turn and the loop would not end.
std::string without(std::string text, const std::string& path) {
  for (size_t p; !path.empty() && (p = text.find(path)) != std::string::npos;) text.replace(p, path.size(), "the recording");
  return text;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

// The reason after "...: " in a line of the verifier, or the line itself.
std::string after(const std::string& line, const std::string& marker) {
  auto p = line.find(marker);
  return p == std::string::npos ? line : line.substr(p + marker.size());
}

std::optional<Verdict> jsonVerdict(const std::string& out) {
  auto start = out.find_first_not_of(" \t\r\n");
  if (start == std::string::npos || out[start] != '{') return std::nullopt;
  // Parsed without exceptions and as a whole, so other text after the object means no JSON
  // verdict, and the caller falls back to the lines.
  auto j = nlohmann::json::parse(out, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  Verdict v;
  // Only an entry counts: a recording verified as practice or play has no checked ticket.
  v.verified = j.value("verdict", std::string()) == "entry";
  if (j.contains("score") && j["score"].is_number_integer()) v.score = j["score"].get<int32_t>();
  if (j.contains("level") && j["level"].is_string()) v.level = j["level"].get<std::string>();
  if (j.contains("reason") && j["reason"].is_string()) v.reason = j["reason"].get<std::string>();
  if (j.contains("ticket") && j["ticket"].is_object() && j["ticket"].contains("nonce") && j["ticket"]["nonce"].is_string())
    v.nonce = j["ticket"]["nonce"].get<std::string>();
  if (!v.verified && v.reason.empty()) v.reason = "it is not an entry of the tournament";
  // A reason always means refusal here, even beside the verdict "entry".
  if (v.verified && !v.reason.empty()) v.verified = false;
  return v;
}

}  // namespace

Verdict readVerdict(const ProcessResult& run, const std::string& path, double seconds) {
  Verdict v;
  const std::string out = without(run.out, path), err = without(run.err, path);
  // The verifier's own answers are codes 0, 1 and 2; any other ending is itself the reason.
  if (!run.exited(0) && !run.exited(1) && !run.exited(2)) {
    v.reason = "its replay " + run.describe(seconds);
    return v;
  }
  if (auto j = jsonVerdict(out)) return *j;
  if (run.exited(2)) {
    auto l = lines(err);
    v.reason = l.empty() ? "the recording is unreadable" : after(l.front(), "pegdrop: ");
    return v;
  }
  std::vector<std::string> why;
  // From "x: verified: the recorded score 4200" this takes 4200, and only under exit code 0.
  // Several failure reasons are joined as "a; b".
  for (const std::string& l : lines(out)) {
    if (l.find(": does not verify: ") != std::string::npos) why.push_back(after(l, ": does not verify: "));
    if (run.exited(0) && l.find(": verified: the recorded score ") != std::string::npos) {
      v.verified = true;
      v.score = std::atoi(after(l, ": verified: the recorded score ").c_str());
    }
  }
  if (run.exited(0) && v.verified) return v;
  v.verified = false;
  for (const std::string& w : why) v.reason += (v.reason.empty() ? "" : "; ") + w;
  if (v.reason.empty()) v.reason = "the replay does not reach the recorded score";
  return v;
}

std::optional<Verdict> verifyEntry(const VerifierConfig& c, const Claim& entry, ReplayWorkerProcess* worker) {
  // Shared by all threads of the process, so a second try of one entry under the same token still
  // gets its own file name.
  static std::atomic<int64_t> counter{0};
  const std::string path =
      (fs::path(c.workDir) / fmt::format("entry-{}-{}-{}.rec", entry.id, entry.token, counter.fetch_add(1))).string();
  {
    std::error_code ec;
    fs::create_directories(c.workDir, ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << entry.recording;
    // Flushing here can show a failed write before the replay, which would otherwise judge a
    // cut-off recording.
    if (!f.flush()) return std::nullopt;
  }
  // The ticket's expiry is checked against the entry's arrival, not against a late replay.
  ProcessResult run;
  if (worker) {
    run = worker->ask(fmt::format("{} {}", entry.received, path));
  } else {
    std::vector<std::string> args = {c.game, "verify", path, "--json", "--key", c.keyFile, "--now",
                                     std::to_string(entry.received)};
    run = runBounded(args, c.limits);
  }
  std::error_code ec;
  fs::remove(path, ec);
  if (!run.started) return std::nullopt;
  Verdict v = readVerdict(run, path, c.limits.seconds);
  // A verdict read from plain lines has no nonce, so it cannot pass here for an entry that names a
  // ticket.
  if (v.verified && v.nonce != entry.ticket) {
    v.verified = false;
    v.reason = "its replay was checked against another ticket than the one it was sent with";
  }
  return v;
}

}  // namespace pd::server
