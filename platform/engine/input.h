#pragma once
// Input as the game sees it for one frame. Every outside event of a frame (window events,
// script commands, a bot's input, outside services' events) reaches the game as one list of
// InputEvents in phase 1 of Engine::frame, the one choke point; the pointer and key events
// of that list are applied here.
#include <set>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace pd {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* touchPhaseName(TouchPhase p);

struct Touch {
  int id = 0;
  Vec2 position;       // window pixels, origin top left
  Vec2 deltaPosition;  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
  enum class Kind {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    MouseDown,
    MouseUp,
    MouseMove,
    Key,
    Command,  // an automation command or an outside service's event: aim, click, platform, push
  };
  Kind kind;
  int id = 0;  // touch id
  Vec2 position;
  std::string key;                // for Key: "A".."Z", "0".."9", "Escape", ...; for Command: its name
  std::vector<std::string> args;  // for Command
  bool operator==(const InputEvent&) const = default;

  /// A touch or mouse event at a window pixel.
  static InputEvent at(Kind k, Vec2 p, int id = 0) { return {k, id, p, {}, {}}; }
  static InputEvent command(std::string name, std::vector<std::string> args) {
    return {Kind::Command, 0, {}, std::move(name), std::move(args)};
  }
};

class Input {
 public:
  /// Applies this frame's pointer and key events (commands are left to the engine). A touch
  /// changes phase at most once a frame; further events of that touch wait for the next
  /// frame, and so do the events of that touch after them (so a touch that ends is still
  /// reported once, and a finger's events keep their order).
  void beginFrame(const std::vector<InputEvent>& events);

  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return int(touches_.size()); }
  /// The touch with index i of this frame (0 is the first finger).
  const Touch& touch(int i) const { return touches_.at(i); }

  /// The pointer: touch 0 while a touch is present, else the mouse.
  Vec2 pointerPosition() const;
  Vec2 mousePosition() const { return mouse_; }
  bool mouseHeld() const { return mouseHeld_; }
  bool mouseWentDown() const { return mouseDown_; }
  bool mouseWentUp() const { return mouseUp_; }
  bool keyWentDown(const std::string& key) const { return keys_.count(key) != 0; }

  /// "Inside the editor": turns the development keys on.
  bool editor() const { return editor_; }
  void setEditor(bool on) { editor_ = on; }

  /// The player has a keyboard and a mouse (a desktop), not only a touch screen: the help
  /// then names the keys. Wording only; the game answers keys and touches alike either way.
  bool keyboard() const { return keyboard_; }
  void setKeyboard(bool on) { keyboard_ = on; }

 private:
  std::vector<Touch> touches_;
  std::vector<InputEvent> deferred_;
  std::set<std::string> keys_;
  Vec2 mouse_;
  bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false, editor_ = false, keyboard_ = false;
};

}  // namespace pd
