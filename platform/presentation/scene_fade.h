#pragma once
// The picture between two scenes. The last frame of the scene that goes is kept and fades out
// over the new scene, which comes out of the background colour. Only the picture changes: the
// new scene runs, and takes every press, from its first frame, so no timing of the game waits
// for the fade and a press during it reaches the scene it lands on, once.
#include <SDL.h>

#include "platform/presentation/presentation.h"
#include "platform/engine/math.h"

namespace pd {

class SceneFade {
 public:
  explicit SceneFade(Presentation::Backend& b) : b_(b) {}
  ~SceneFade();
  SceneFade(const SceneFade&) = delete;
  SceneFade& operator=(const SceneFade&) = delete;

  /// Keeps the frame just drawn as the picture of the scene that goes.
  void keepLastFrame();
  /// A new scene had its first frame at this real time.
  void start(double realtime);
  /// Over the frame just drawn: the veil of the background colour, then the old picture.
  void draw(double realtime, Color background);

 private:
  void drop();
  Presentation::Backend& b_;
  SDL_Texture* last_ = nullptr;
  double start_ = -1;
};

}  // namespace pd
