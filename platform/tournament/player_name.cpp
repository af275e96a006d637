/*
 * Checks player names and gives a data folder a lasting one. A kept name is read, stripped of line
 * ends and put through the same check that callers can use; if it fails, a random one is made and
 * written for later runs. A failed write goes into the result's problem text, and the new name is
 * still returned.
 */
#include "platform/tournament/player_name.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace pd {

std::string playerNameProblem(const std::string& name) {
  if (name.empty()) return "the player name is empty";
  if (name.size() > 32) return "the player name is longer than 32 bytes";
  bool visible = false;
  // Unsigned, so UTF-8 bytes from 0x80 up compare as large values and are not taken for control
  // characters.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return "the player name holds a control character";
    if (c != ' ') visible = true;
  }
  return visible ? std::string() : "the player name is only spaces";
}

KeptPlayerName keptPlayerName(const std::string& dataDir) {
  if (dataDir.empty()) return {"player", {}};
  const fs::path file = fs::path(dataDir) / "player-name";
  std::string kept;
  if (std::ifstream in(file, std::ios::binary); in) {
    std::ostringstream text;
    text << in.rdbuf();
    kept = text.str();
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.pop_back();
    if (playerNameProblem(kept).empty()) return {kept, {}};
  }
  std::random_device entropy;
  KeptPlayerName out{fmt::format("player-{:06x}", entropy() & 0xffffffu), {}};
  if (!kept.empty())
    out.problem = fmt::format("{}: {}; the player is {} from now on", file.string(), playerNameProblem(kept), out.name);
  // Written beside and renamed, so a killed run never leaves half a name.
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  const fs::path temp = fs::path(dataDir) / fmt::format(".player-name.{:08x}", entropy());
  std::string failed;
  {
    std::ofstream outFile(temp, std::ios::binary | std::ios::trunc);
    outFile << out.name << "\n";
    if (!outFile.flush()) failed = std::generic_category().message(errno);
  }
  // Renames only after a good write; the comma operator then tests the ec that rename set, not the
  // one left by create_directories.
  if (failed.empty() && (fs::rename(temp, file, ec), ec)) failed = ec.message();
  if (!failed.empty()) {
    fs::remove(temp, ec);
    out.problem = fmt::format("{}: the player name cannot be kept ({}); {} plays under it this run only",
                              file.string(), failed, out.name);
  }
  return out;
}

}  // namespace pd
