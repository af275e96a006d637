/*
 * Plays a parsed script one frame per call. beforeFrame first delivers releases held over from the
 * previous frame, then lets a running frames or wait use up the frame, and otherwise executes
 * commands until one of them claims the frame or the script ends. Input becomes events in the
 * caller's list, while screenshots go through a named automation hook.
 */
#include "platform/host/script.h"

#include <fmt/format.h>

#include "platform/engine/engine.h"

namespace pd {

// A missing hook or an error from it only logs a warning with the script line; the script goes on.
void ScriptRunner::runHook(const ScriptCommand& c, const std::string& hook,
                           const std::vector<std::string>& args) {
  if (auto* h = engine_.automation().find(hook)) {
    std::string err = (*h)(args);
    if (!err.empty()) engine_.log().warning(fmt::format("script:{}: {}: {}", c.line, c.name, err));
  } else {
    engine_.log().warning(fmt::format("script:{}: {}: not available yet", c.line, c.name));
  }
}

bool ScriptRunner::beforeFrame(std::vector<InputEvent>& events) {
  using K = InputEvent::Kind;
  events.insert(events.end(), carry_.begin(), carry_.end());
  // Noted before the clear: a script ending in a tap needs one more frame to deliver the release.
  bool carried = !carry_.empty();
  carry_.clear();
  if (framesLeft_ > 0) {
    --framesLeft_;
    return true;
  }
  if (waitUntil_ >= 0) {
    // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
    if (engine_.time().realtime() < waitUntil_ - 1e-9) return true;
    waitUntil_ = -1;
  }
  bool pending = carried;
  while (next_ < script_.commands.size()) {
    // The index moves on first, so a return from any case resumes at the following command.
    const ScriptCommand& c = script_.commands[next_++];
    switch (c.verb) {
      case ScriptVerb::Frames:
        if (c.number <= 0) continue;
        // This call's frame is the first of the count: "frames 3" stores 2, and the next two calls
        // use them up.
        framesLeft_ = int64_t(c.number) - 1;
        return true;
      case ScriptVerb::Wait:
        if (c.number <= 0) continue;
        waitUntil_ = engine_.time().realtime() + c.number;
        return true;
      case ScriptVerb::Step:
        step_ = float(c.number);
        break;
      case ScriptVerb::Touch: {
        const std::string& p = c.args[0];
        K k = p == "down"   ? K::TouchDown
              : p == "move" ? K::TouchMove
              : p == "up"   ? K::TouchUp
                            : K::TouchCancel;
        events.push_back(InputEvent::at(k, c.point, int(c.number)));
        pending = true;
        break;
      }
      case ScriptVerb::Mouse: {
        K k = c.args[0] == "down" ? K::MouseDown : c.args[0] == "move" ? K::MouseMove : K::MouseUp;
        events.push_back(InputEvent::at(k, c.point));
        pending = true;
        break;
      }
      case ScriptVerb::Tap:
        events.push_back(InputEvent::at(K::TouchDown, c.point));
        // The release waits for the next frame, so press and release never share one.
        carry_.push_back(InputEvent::at(K::TouchUp, c.point));
        return true;
      case ScriptVerb::Key:
        events.push_back({K::Key, 0, {}, c.args[0], {}});
        pending = true;
        break;
      case ScriptVerb::Click: {
        std::optional<Vec2> at;
        if (engine_.automation().locateButton)
          at = engine_.automation().locateButton(c.args[0], int(c.number));
        if (!at) {
          // Reaches the game as a command, which logs why it found nothing to press.
          events.push_back(InputEvent::command(command::kClick, {c.args[0], std::to_string(int(c.number))}));
          pending = true;
          // No frame is claimed here, so the commands that follow still run before this same
          // frame.
          continue;
        }
        events.push_back(InputEvent::at(K::MouseMove, *at));
        events.push_back(InputEvent::at(K::MouseDown, *at));
        carry_.push_back(InputEvent::at(K::MouseUp, *at));
        return true;
      }
      case ScriptVerb::Aim:
      case ScriptVerb::Platform:
      case ScriptVerb::Push:
      case ScriptVerb::Answer:
        events.push_back(InputEvent::command(c.name, c.args));
        pending = true;
        break;
      case ScriptVerb::Screenshot:
        // Asks for a frame even when the screenshot is the script's last command.
        pending = true;
        runHook(c, command::kScreenshot, c.args);
        break;
      case ScriptVerb::Quit:
        finished_ = true;
        engine_.requestQuit();
        return false;
    }
  }
  finished_ = true;
  return pending;  // one last frame for input given after the last frames/wait
}

}  // namespace pd
