/*
 * Carries ticket requests and entries to the tournament server and gathers the outcomes as answers
 * for the game to take. An entry is kept on disk, posted, then polled under its receipt's id until
 * a verdict or the time limit. Callbacks of the transport add answers while the game thread takes
 * them, so both sides hold m_. Those callbacks capture this, so the conversation must outlive the
 * ones still pending.
 */
#include "platform/tournament/server_conversation.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/tournament/match_random.h"

namespace fs = std::filesystem;

namespace pd {

ServerConversation::ServerConversation(ServerTransport& transport, std::string keptDir,
                                       std::function<void(const std::string&)> log)
    : transport_(transport), keptDir_(std::move(keptDir)), log_(std::move(log)) {}

void ServerConversation::requestTicket(const std::string& player) {
  transport_.send(ticketRequest(player), [this](const ServerReply& r) { answer(ticketAnswer(r)); });
}

void ServerConversation::sendEntry(const std::string& recording) {
  // Kept first: an entry the server has not acknowledged is sent again by the next run.
  const std::string kept = keep(recording);
  // The wait for a verdict is counted from the receipt, not from the sending: a receipt at 100 s
  // is followed until 160 s.
  post(recording, kept, [this](const EntryReceipt& receipt) {
    if (receipt.id <= 0) return answer({"unsent", receipt.problem});
    follow(receipt.id, transport_.now() + kVerdictWait);
  });
}

std::vector<PlatformAnswer> ServerConversation::takeAnswers() {
  std::lock_guard lock(m_);
  // Leaves the list empty, so each answer is taken once.
  return std::exchange(answers_, {});
}

void ServerConversation::answer(PlatformAnswer a) {
  // One line each: an answer becomes one line of a recording.
  for (char& c : a.text)
    if (c == '\n' || c == '\r') c = ' ';
  std::lock_guard lock(m_);
  answers_.push_back(std::move(a));
}

std::string ServerConversation::keep(const std::string& recording) {
  if (keptDir_.empty()) return {};
  std::error_code ec;
  fs::create_directories(keptDir_, ec);
  // The .rec extension is what resendKept looks for.
  const fs::path p = fs::path(keptDir_) / fmt::format("entry-{:x}.rec", freshRunSeed());
  std::ofstream out(p, std::ios::binary);
  out << recording;
  // The flush also fails when the file could not be opened. The empty path then tells post there
  // is no file to tidy, and the entry is still sent.
  return out.flush() ? p.string() : std::string();
}

// The kept file goes once the server holds the entry, or has refused it for good (it is then
// set aside, not sent again).
void ServerConversation::post(const std::string& recording, const std::string& kept,
                              std::function<void(const EntryReceipt&)> then) {
  transport_.send(entryRequest(recording), [kept, then = std::move(then)](const ServerReply& r) {
    const EntryReceipt receipt = entryReceipt(r);
    std::error_code ec;
    if (!kept.empty() && receipt.id > 0) fs::remove(kept, ec);
    if (!kept.empty() && receipt.id <= 0 && !receipt.worthResending) {
      const fs::path aside = fs::path(kept).parent_path() / "refused";
      fs::create_directories(aside, ec);
      // resendKept does not descend into subdirectories, so a file moved here is out of its reach.
      fs::rename(kept, aside / fs::path(kept).filename(), ec);
    }
    then(receipt);
  });
}

void ServerConversation::follow(int64_t id, double until) {
  transport_.send(verdictRequest(id), [this, id, until](const ServerReply& r) {
    if (EntryVerdict v = entryVerdict(r); v.decided) return answer(std::move(v.answer));
    // A failed poll counts as undecided too and is tried again. With until at 160, an undecided
    // reply at 159.7 polls once more; one at 159.9 gives up.
    if (transport_.now() + kPollInterval >= until)
      return answer({"refused", fmt::format("the tournament has not decided entry {} within {:.0f} s", id,
                                            kVerdictWait)});
    transport_.after(kPollInterval, [this, id, until] { follow(id, until); });
  });
}

void ServerConversation::resendKept() {
  std::error_code ec;
  if (keptDir_.empty() || !fs::is_directory(keptDir_, ec)) return;
  for (const auto& f : fs::directory_iterator(keptDir_, ec)) {
    if (!f.is_regular_file(ec) || f.path().extension() != ".rec") continue;
    std::ifstream in(f.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Posting under the file's own path lets post remove it or set it aside; after a passing
    // failure it stays for another run.
    post(text.str(), f.path().string(), [this](const EntryReceipt& receipt) {
      log_(receipt.id > 0 ? fmt::format("an entry kept from an earlier run was sent (entry {})", receipt.id)
                          : "an entry kept from an earlier run was not sent: " + receipt.problem);
    });
  }
}

}  // namespace pd
