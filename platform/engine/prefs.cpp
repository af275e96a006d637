#include "platform/engine/prefs.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/file_read.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_file.h"
#include "platform/engine/processes.h"
#include "platform/engine/trace.h"

namespace fs = std::filesystem;

namespace pd {

std::string Prefs::defaultPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  fs::path base;
  if (xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = fs::path(home) / ".config";
  else
    base = ".";
  return (base / "pegdrop" / "prefs.json").string();
}

namespace {

// Writes the whole text and flushes it to the disk; returns the problem, or empty.
std::string writeDurably(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::string err;
  for (size_t done = 0; done < text.size() && err.empty();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      err = std::strerror(errno);
    else
      done += size_t(n);
  }
  if (err.empty() && ::fsync(fd) != 0) err = std::strerror(errno);
  if (::close(fd) != 0 && err.empty()) err = std::strerror(errno);
  return err;
}

void syncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The temporary file a write goes through: one of this process's own, so that two processes on
// one settings file never write into each other's before the rename.
std::string temporaryFor(const std::string& path) { return fmt::format("{}.{}.tmp", path, processId()); }

// Removes the temporary files a killed process left beside path; a live process's are its own.
void removeStaleTemporaries(const std::string& path) {
  const fs::path p(path);
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  const std::string prefix = p.filename().string() + ".";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    long pid = 0;
    auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (err != std::errc() || end != digits.data() + digits.size() || !processGone(pid)) continue;
    if (e.is_regular_file(ec)) fs::remove(e.path(), ec);
  }
}

// Moves a bad file out of the way without overwriting an earlier one.
std::string moveAside(const std::string& path) {
  std::string target = path + ".corrupt";
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) target = fmt::format("{}.corrupt-{}", path, n);
  fs::rename(path, target, ec);
  return ec ? std::string() : target;
}
}  // namespace

std::string Prefs::open(const std::string& path) {
  path_.clear();
  values_.clear();
  texts_.clear();
  dirty_ = false;
  writeProblem_.clear();
  if (path.empty()) return {};
  // Only a regular file is ever set aside or replaced: never a device or a FIFO.
  if (std::string kind = notARegularFile(path); !kind.empty()) return fmt::format("{}: {}", path, kind);
  path_ = path;
  removeStaleTemporaries(path);
  std::error_code ec;
  if (!fs::exists(path, ec)) return {};

  FileText file = readRegularFile(path, kMaxFileBytes);
  std::string problem = file.text ? load(*file.text) : file.problem;
  if (problem.empty()) return {};
  std::string aside = moveAside(path);
  if (aside.empty())
    log_.warning(
        fmt::format("preferences file {} is unusable ({}); starting with empty settings", path, problem));
  else
    log_.warning(
        fmt::format("preferences file {} is unusable ({}); moved it to {} and started with empty settings",
                    path, problem, aside));
  return {};
}

// Loads the file's values; returns what makes the whole file unusable, or empty.
std::string Prefs::load(const std::string& text) {
  PrefsFileContent content = parsePrefsText(text);
  if (!content.problem.empty()) return content.problem;
  for (const std::string& key : content.refused)
    log_.warning(fmt::format(
        "preferences file {}: \"{}\" is out of range and was left out; the other settings are kept", path_,
        key));
  values_ = std::move(content.values);
  texts_ = std::move(content.texts);
  return {};
}

std::string Prefs::openText(const std::string& json) {
  open({});
  return load(json);
}

namespace {
// The double whose shortest text is the float's own (0.35, not the widened 0.3499999940395355),
// so the file reads as it was set; kept only where the load takes it back as the same float
// (the shortest text of the largest float lies beyond it).
double FileNumber(float f) {
  const double shortest = std::strtod(fmt::format("{}", f).c_str(), nullptr);
  return std::fabs(shortest) <= FLT_MAX && float(shortest) == f ? shortest : double(f);
}
}  // namespace

std::string Prefs::text(int indent) const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [k, v] : values_) {
    if (auto* i = std::get_if<int>(&v))
      j[k] = *i;
    else
      j[k] = FileNumber(std::get<float>(v));
  }
  if (!texts_.empty()) {
    nlohmann::ordered_json t = nlohmann::ordered_json::object();
    for (auto& [k, v] : texts_) t[k] = v;
    j[kPrefsTextsKey] = t;
  }
  return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

int Prefs::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  // Saturates: a float beyond int has no int value to convert to.
  float f = std::get<float>(it->second);
  if (f >= 2147483648.f) return INT32_MAX;
  if (f <= -2147483648.f) return INT32_MIN;
  return int(f);
}

float Prefs::getFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return float(std::get<int>(it->second));
}

void Prefs::set(const std::string& key, Value v) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == v) return;
  values_[key] = v;
  dirty_ = true;
  if (auto* i = std::get_if<int>(&v))
    trace_.event("prefs", {{"key", key}, {"value", *i}});
  else
    trace_.event("prefs", {{"key", key}, {"value", std::get<float>(v)}});
}

std::string Prefs::getString(const std::string& key, const std::string& fallback) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? fallback : it->second;
}

void Prefs::setString(const std::string& key, const std::string& value) {
  auto it = texts_.find(key);
  if (it != texts_.end() && it->second == value) return;
  texts_[key] = value;
  dirty_ = true;
  trace_.event("prefs", {{"key", key}, {"value", value}});
}

void Prefs::setInt(const std::string& key, int value) {
  set(key, value);
}
void Prefs::setFloat(const std::string& key, float value) {
  // JSON has no infinity or NaN: it would come back as null and spoil the whole file.
  if (!std::isfinite(value)) {
    log_.warning(fmt::format("preference \"{}\" not stored: {} is not a finite number", key, value));
    return;
  }
  set(key, value);
}

void Prefs::deleteKey(const std::string& key) {
  if (values_.erase(key) + texts_.erase(key)) dirty_ = true;
}

void Prefs::deleteAll() {
  if (!values_.empty() || !texts_.empty()) dirty_ = true;
  values_.clear();
  texts_.clear();
}

bool Prefs::writeFailed(std::string problem) {
  if (problem != writeProblem_) log_.warning(problem);
  writeProblem_ = std::move(problem);
  return false;  // stays dirty: tried again at the end of the next frame
}

bool Prefs::flush() {
  if (!dirty_ || path_.empty()) {
    dirty_ = false;
    return true;
  }
  // Replaced in the meantime by something that is not a file: leave it alone.
  if (std::string kind = notARegularFile(path_); !kind.empty())
    return writeFailed(fmt::format("preferences file {} could not be replaced: it {}", path_, kind));
  std::error_code ec;
  fs::path target(path_);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string tmp = temporaryFor(path_);
  if (std::string err = writeDurably(tmp, text(2) + "\n"); !err.empty()) {
    fs::remove(tmp, ec);
    return writeFailed(fmt::format("preferences file {} could not be written: {}", tmp, err));
  }
  fs::rename(tmp, target, ec);
  if (ec) {
    const std::string why = ec.message();  // before the removal takes ec for its own answer
    fs::remove(tmp, ec);
    return writeFailed(fmt::format("preferences file {} could not be replaced: {}", path_, why));
  }
  // The rename itself reaches the disk only with its folder.
  syncFolder(target.has_parent_path() ? target.parent_path().string() : std::string("."));
  if (!writeProblem_.empty()) log_.info(fmt::format("preferences file {} is written again", path_));
  writeProblem_.clear();
  dirty_ = false;
  return true;
}

}  // namespace pd
