#pragma once
// Drawing the frame: the backdrop, the world's sprites and particles through the main camera,
// then the canvases. Headless, the frame is drawn on an offscreen surface of the window's
// size, only when its pixels are needed (a screenshot is due); in a window, every frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/system.h"

namespace pd {

class Engine;

struct PresentationSettings {
  bool headless = true;
  int width = 540, height = 960;  // the screen in logical pixels (9:16 by default)
  bool fullscreen = false;
  std::string screenshot;   // write a screenshot here ...
  double screenshotAt = 0;  // ... at the first frame whose real time reaches this
  /// Headless: draw every frame even when no screenshot is due.
  bool drawEveryFrame = false;
};

/// The pixels of a drawn frame, 0xAARRGGBB, row by row from the top.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  uint32_t at(int x, int y) const { return argb[size_t(y) * width + x]; }
};

class Presentation : public System {
 public:
  Presentation(Engine& engine, const PresentationSettings& s);
  ~Presentation() override;

  /// Draws the current state now.
  void drawFrame();
  /// Draws a screenshot of this frame after the frame is drawn.
  void requestScreenshot(std::string path);
  /// Writes the last drawn frame as a PNG; returns an error text, empty when it worked.
  std::string saveScreenshot(const std::string& path);
  /// The last drawn frame (the game area only, at its drawn resolution).
  Pixels readPixels();
  /// Frames drawn so far.
  int64_t framesDrawn() const { return drawn_; }
  /// The bytes of pixels the drawing keeps between frames, and the most it may keep.
  struct CacheUse {
    size_t held = 0, budget = 0;
  };
  CacheUse cacheUse() const;

  void draw() override;
  void endFrame() override;

  struct Backend;
  Backend& backend() { return *backend_; }
  /// A new scene fades in from the background colour over this many seconds of real time ...
  static constexpr double kSceneFadeSeconds = 0.25;
  /// ... while the last picture of the scene before fades out over it in this many.
  static constexpr double kSceneFadeOutSeconds = 0.15;

 private:
  bool fadeSeen(double now) const;
  Engine& engine_;
  PresentationSettings settings_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<class SceneFade> fade_;
  std::vector<std::string> pendingShots_;
  bool timedShotDone_ = false;
  uint64_t fadedLoads_ = 0;
  int64_t drawn_ = 0;
};

class Text;
/// The size in canvas units that a text widget's letters take when drawn within width: after
/// shrinking to fit (never below half its size) or wrapping, as the drawing does. The outline
/// is not counted. Zero when no font can be opened.
Vec2 drawnTextSize(const Text& t, float width);

/// Provides the Screen and the Presentation (which opens the window unless headless), and
/// registers the `screenshot` script hook and the button locator for `click`.
void installPresentation(Engine& engine, const PresentationSettings& settings);

}  // namespace pd
