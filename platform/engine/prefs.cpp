#include "platform/engine/prefs.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/log.h"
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
// The texts sit in one object of their own, so a text where a number belongs is still an error.
constexpr const char* kTextsKey = "Texts";

// Moves a bad file out of the way without overwriting an earlier one.
std::string moveAside(const std::string& path) {
  std::string target = path + ".corrupt";
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) target = fmt::format("{}.corrupt-{}", path, n);
  fs::rename(path, target, ec);
  return ec ? std::string() : target;
}
}  // namespace

void Prefs::open(const std::string& path) {
  path_ = path;
  values_.clear();
  texts_.clear();
  dirty_ = false;
  if (path.empty()) return;
  std::error_code ec;
  if (!fs::exists(path, ec)) return;

  std::string problem;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot be read";
  } else {
    std::stringstream text;
    text << in.rdbuf();
    problem = load(text.str());
    if (problem.empty()) return;
  }
  in.close();
  std::string aside = moveAside(path);
  if (aside.empty())
    log_.warning(
        fmt::format("preferences file {} is unusable ({}); starting with empty settings", path, problem));
  else
    log_.warning(
        fmt::format("preferences file {} is unusable ({}); moved it to {} and started with empty settings",
                    path, problem, aside));
}

std::string Prefs::load(std::string_view text) {
  try {
    auto j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::runtime_error("the top level is not an object");
    std::map<std::string, Value> loaded;
    std::map<std::string, std::string> texts;
    for (auto& [key, v] : j.items()) {
      if (v.is_number_integer()) {
        auto n = v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX)
          throw std::runtime_error(fmt::format("\"{}\" is out of range", key));
        loaded[key] = int(n);
      } else if (v.is_number_float()) {
        loaded[key] = v.get<float>();
      } else if (key == kTextsKey && v.is_object()) {
        for (auto& [tk, tv] : v.items()) {
          if (!tv.is_string()) throw std::runtime_error(fmt::format("\"{}.{}\" is not a text", key, tk));
          texts[tk] = tv.get<std::string>();
        }
      } else {
        throw std::runtime_error(fmt::format("\"{}\" is not a number", key));
      }
    }
    values_ = std::move(loaded);
    texts_ = std::move(texts);
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string Prefs::openText(std::string_view json) {
  path_.clear();
  values_.clear();
  texts_.clear();
  dirty_ = false;
  return load(json);
}

std::string Prefs::text(int indent) const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [k, v] : values_) {
    if (auto* i = std::get_if<int>(&v))
      j[k] = *i;
    else
      j[k] = double(std::get<float>(v));
  }
  if (!texts_.empty()) {
    nlohmann::ordered_json t = nlohmann::ordered_json::object();
    for (auto& [k, v] : texts_) t[k] = v;
    j[kTextsKey] = t;
  }
  return j.dump(indent);
}

int Prefs::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return int(std::get<float>(it->second));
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

bool Prefs::flush() {
  if (!dirty_ || path_.empty()) {
    dirty_ = false;
    return true;
  }
  std::error_code ec;
  fs::path target(path_);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string tmp = path_ + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text(2) << '\n';
    out.flush();
    if (!out) {
      log_.warning(fmt::format("preferences file {} could not be written: {}", tmp, std::strerror(errno)));
      fs::remove(tmp, ec);
      return false;  // stays dirty: tried again at the end of the next change
    }
  }
  fs::rename(tmp, target, ec);
  if (ec) {
    log_.warning(fmt::format("preferences file {} could not be replaced: {}", path_, ec.message()));
    fs::remove(tmp, ec);
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace pd
