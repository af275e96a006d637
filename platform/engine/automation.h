#pragma once
// Receivers of the input journal's commands (aim, platform, push, ...): a command event of
// a frame is handed to the handler of its name in phase 1 of that frame. Components and
// services that own a feature register its handler and remove it when they go away.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace pd {

class Automation {
 public:
  /// Runs a command with its arguments; returns an error text, empty when it worked.
  using Handler = std::function<std::string(const std::vector<std::string>& args)>;
  /// Window-pixel centre of the k-th active button bound to handler, if there is one.
  using ButtonLocator = std::function<std::optional<Vec2>(const std::string& handler, int k)>;

  void set(const std::string& command, Handler h) { handlers_[command] = std::move(h); }
  void clear(const std::string& command) { handlers_.erase(command); }
  const Handler* find(const std::string& command) const {
    auto it = handlers_.find(command);
    return it == handlers_.end() ? nullptr : &it->second;
  }
  ButtonLocator locateButton;

 private:
  std::map<std::string, Handler> handlers_;
};

}  // namespace pd
