#pragma once
// The SDL side of the presentation: the render target, cached shape and text textures, and
// the drawing primitives in logical screen pixels. Private to platform/.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/engine/math.h"
#include "platform/presentation/bounded_cache.h"
#include "platform/presentation/presentation.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace pd {

class Log;

/// Rasterizes a w x h shape turned angleCw degrees clockwise into an ARGB surface that holds
/// it (w x h when not turned): white (greys for the finish) with coverage as alpha.
/// radialFill < 1 keeps only that share of a turn, clockwise from the top.
SDL_Surface* rasterizeShape(const Sprite& s, int w, int h, float radialFill = 1, bool radialFromEnd = false,
                            float angleCw = 0);
/// A copy of a white surface multiplied by the colour (the software renderer's own colour
/// modulation is several times slower than a plain blended copy).
SDL_Surface* tintedCopy(SDL_Surface* white, Color c);
/// The colour rounded to 6 bits a channel, so fades and particles reuse their textures.
Color quantized(Color c);

void freeTexture(SDL_Texture* t);
void freeSurface(SDL_Surface* s);

/// Textures by key, bounded by the bytes of their pixels.
class TextureCache {
 public:
  explicit TextureCache(size_t budgetBytes) : cache_(budgetBytes) {}
  SDL_Texture* find(const std::string& key) { return cache_.find(key); }
  /// Takes ownership of the surface; returns the texture made from it (or null).
  SDL_Texture* put(SDL_Renderer* r, const std::string& key, SDL_Surface* s);
  void clear() { cache_.clear(); }
  void setBudget(size_t budgetBytes) { cache_.setBudget(budgetBytes); }
  size_t bytes() const { return cache_.bytes(); }
  size_t budget() const { return cache_.budget(); }

 private:
  BoundedCache<SDL_Texture, freeTexture> cache_;
};

/// White surfaces (shapes and texts before their colour), bounded like textures.
class SurfaceCache {
 public:
  explicit SurfaceCache(size_t budgetBytes) : cache_(budgetBytes) {}
  SDL_Surface* find(const std::string& key) { return cache_.find(key); }
  SDL_Surface* put(const std::string& key, SDL_Surface* s);
  void clear() { cache_.clear(); }
  void setBudget(size_t budgetBytes) { cache_.setBudget(budgetBytes); }
  size_t bytes() const { return cache_.bytes(); }
  size_t budget() const { return cache_.budget(); }

 private:
  BoundedCache<SDL_Surface, freeSurface> cache_;
};

/// A cache key made of the bytes of the values that decide a picture (built without formatting:
/// a frame looks up hundreds).
template <class... T>
std::string pictureKey(T... values) {
  static_assert((std::is_arithmetic_v<T> && ...));
  std::string key;
  key.reserve((sizeof(T) + ...));
  (key.append(reinterpret_cast<const char*>(&values), sizeof(T)), ...);
  return key;
}

struct TextStyle {
  float px = 32;  // font size in logical pixels
  bool bold = true;
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  bool wrap = true;
  bool shrinkToFit = false;
  float outlinePx = 0;
  Color outline{0, 0, 0, 0.75f};
  Vec2 shadowPx{0, 0};
  Color shadow{0, 0, 0, 0.5f};
};

struct Presentation::Backend {
  Backend(Log& log, int width, int height);
  ~Backend();
  /// Opens the window (with an accelerated renderer when there is one); false on failure.
  bool openWindow(bool fullscreen, std::string& error);
  /// Makes the offscreen surface and its software renderer; false on failure.
  bool openOffscreen(std::string& error);
  bool ready() const { return renderer != nullptr; }

  /// Fits the screen into the output (letterboxed) after a resize; called each frame.
  void fitViewport();

  // --- drawing, in logical screen pixels ---------------------------------------------------
  void begin();
  void backdrop(Color top, Color bottom, bool vignette);
  void shape(const Sprite& s, Vec2 center, Vec2 size, float angleCw, Color c, BlendMode b);
  void fillRect(const Rect& r, Color c);
  /// c: the image's colour; alpha: its groups' alpha; uiScale: screen pixels per canvas unit.
  void image(const Image& img, const Rect& r, Color c, float alpha, float uiScale);
  void slider(const Slider& sl, const Rect& r, float alpha);
  void text(const std::string& text, const Rect& r, const TextStyle& st, Color c);
  Pixels read();

  Log& log;
  int width, height;  // logical screen
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* target = nullptr;  // offscreen
  SDL_Rect viewport{0, 0, 0, 0};  // output pixels
  /// Margins of the output the screen keeps clear (a phone's notch and rounded corners), in
  /// output pixels; the bars around the screen still cover them.
  struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
  } insets;
  float scale = 1;                // output pixels per logical pixel
  // What the caches may hold for a 540 x 960 output, and in proportion to a larger one: a panel
  // over the board, the busiest screen, draws about half of it in a frame. Past it, the least
  // recently drawn pictures are made again.
  static constexpr size_t kShapeBytes = size_t(6) << 20, kTextBytes = size_t(4) << 20;
  static constexpr size_t kShapeBaseBytes = size_t(4) << 20, kTextBaseBytes = size_t(2) << 20;
  TextureCache shapes{kShapeBytes}, texts{kTextBytes};
  SurfaceCache bases{kShapeBaseBytes}, textBases{kTextBaseBytes};
  bool fillsOutput = false;  // the screen covers the whole output: no bars around it
  SDL_Texture* backdropTex = nullptr;
  SDL_Surface* backdropSurf = nullptr;
  struct BackdropLook {
    int w = 0, h = 0;
    Color top, bottom;
    bool vignette = false;
    bool operator==(const BackdropLook&) const = default;
  } backdropLook;
  bool fontWarned = false;
  /// Empties the caches and sizes their budgets for the output's area.
  void resetCaches();

 private:
  SDL_Texture* shapeTexture(const Sprite& s, int w, int h, float radial, bool fromEnd, Color c,
                            float angleCw = 0);
  SDL_Texture* tinted(const std::string& key, SDL_Surface* white, Color c);
  SDL_Surface* baseShape(const Sprite& s, int w, int h, float radial, bool fromEnd, float angleCw,
                         std::string& key);
  /// The white fill and outline surfaces of a text, with their keys.
  bool textSurfaces(const std::string& text, const TextStyle& st, float maxWidth, SDL_Surface*& fill,
                    SDL_Surface*& outline, std::string& key, int& pad);
};

}  // namespace pd
