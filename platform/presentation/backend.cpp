/*
 * Draws the screen with SDL, into a window or an offscreen surface. A frame starts with begin(),
 * which fits the viewport to the output, and backdrop(); then come shapes, images, sliders and
 * texts, given in logical pixels and multiplied by scale into output pixels. A picture is
 * rasterized in white, then tinted into a texture for each colour, and both stages are cached, so
 * a repeated picture costs little more than a copy. Cached sizes are in output pixels, which is
 * why a change of scale empties the caches.
 */
#include "platform/presentation/backend.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/engine/log.h"

namespace pd {

namespace {

// Clamping first keeps the cast in range, and adding 0.5 rounds to the nearest: 0.5 gives 127.5 +
// 0.5 = 128, and 1 gives 255.5, cut to 255.
Uint8 u8(float v) {
  return Uint8(clampf(v, 0, 1) * 255.f + 0.5f);
}

// A texture remembers its blend mode, and one cached texture may be drawn with Add and later with
// Alpha, so the mode is set again before each copy.
void setBlend(SDL_Texture* t, BlendMode b) {
  SDL_SetTextureBlendMode(t, b == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
}

std::string colorKey(Color c) {
  return pictureKey(u8(c.r), u8(c.g), u8(c.b), u8(c.a));
}

}  // namespace

// --- caches --------------------------------------------------------------------------------

void freeTexture(SDL_Texture* t) {
  SDL_DestroyTexture(t);
}

void freeSurface(SDL_Surface* s) {
  SDL_FreeSurface(s);
}

// The surface is freed whether or not the texture could be made. A null texture is not cached, so
// the same key is tried again at the next call.
SDL_Texture* TextureCache::put(SDL_Renderer* r, const std::string& key, SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  // Taken before the surface goes, at 4 bytes a pixel: 100 x 50 counts as 20000.
  const size_t bytes = size_t(s->w) * size_t(s->h) * 4;
  SDL_FreeSurface(s);
  return cache_.put(key, t, bytes);
}

// The cost uses the pitch, so padding at the end of the rows counts against the budget too.
SDL_Surface* SurfaceCache::put(const std::string& key, SDL_Surface* s) {
  return s ? cache_.put(key, s, size_t(s->pitch) * size_t(s->h)) : nullptr;
}

// --- the render target -----------------------------------------------------------------------

namespace {

// Pictures come and go as animations change their sizes. Made in the heap, the holes they leave
// are seldom the size of the next, and the heap only grows; buffers of 64 KB and more are mapped
// on their own instead, and handed back to the system when freed. Set once drawing starts, so a
// headless run that draws nothing keeps the usual heap.
void mapLargeBuffersApart() {
#ifdef __GLIBC__
  // Setting the threshold also stops glibc from raising it by itself as mapped blocks are freed.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
}

}  // namespace

Presentation::Backend::Backend(Log& l, int w, int h) : log(l), width(w), height(h) {}

// Needs the viewport to be set already, since the budgets follow its area.
void Presentation::Backend::resetCaches() {
  shapes.clear();
  texts.clear();
  bases.clear();
  textBases.clear();
  // An output of 1080 x 1920 has 4 times the reference area, so shapes may hold 24 MB instead of
  // 6. A smaller output keeps the full base budgets.
  const double area = std::max(1.0, double(viewport.w) * viewport.h / (540.0 * 960.0));
  auto budget = [area](size_t bytes) { return size_t(double(bytes) * area); };
  shapes.setBudget(budget(kShapeBytes));
  texts.setBudget(budget(kTextBytes));
  bases.setBudget(budget(kShapeBaseBytes));
  textBases.setBudget(budget(kTextBaseBytes));
}

// The order matters: destroying a renderer destroys its textures, so the caches and the backdrop
// let go of theirs first, and the software renderer draws into target, so target outlives it. Only
// a run with a window has started the video subsystem, hence the quit inside that branch.
Presentation::Backend::~Backend() {
  shapes.clear();
  texts.clear();
  bases.clear();
  textBases.clear();
  if (backdropSurf) SDL_FreeSurface(backdropSurf);
  if (backdropTex) SDL_DestroyTexture(backdropTex);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (target) SDL_FreeSurface(target);
  if (window) {
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

bool Presentation::Backend::openOffscreen(std::string& error) {
  mapLargeBuffersApart();
  target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  // If the surface fails, renderer stays null, so the one check below covers both failures.
  if (target) renderer = SDL_CreateSoftwareRenderer(target);
  if (!renderer) {
    error = fmt::format("offscreen drawing: {}", SDL_GetError());
    return false;
  }
  // The surface has the logical size, so a logical pixel is an output pixel and there are no bars.
  viewport = {0, 0, width, height};
  scale = 1;
  resetCaches();
  return true;
}

namespace {

/// Whether the machine has a graphics device that can draw. Without one, an accelerated
/// renderer is a GL rasterizer in software: about 0.1 s to start, a thread per core and three
/// times the processor time of SDL's own software renderer for the same frames.
bool hasGraphicsDevice() {
#ifdef __linux__
  std::error_code ec;
  // With the error code passed in, a missing directory gives an empty walk instead of an
  // exception, and the answer is false. The test is for a prefix: renderD128 counts, card0 does
  // not.
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
#else
  return true;
#endif
}

}  // namespace

bool Presentation::Backend::openWindow(bool fullscreen, std::string& error) {
  mapLargeBuffersApart();
  // Keeps SDL from reporting mouse input as touches as well.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The player's own choice of renderer (SDL_RENDER_DRIVER) stands.
  const bool softwareOnly = !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && !hasGraphicsDevice();
  if (softwareOnly) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's own pixels, no GL
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = fmt::format("window: no video ({})", SDL_GetError());
    return false;
  }
  // A window as large as asked, shrunk to fit the display with the same shape.
  int w = width, h = height;
  SDL_Rect usable;
  if (!fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    // The 1 means a window is never enlarged. Asked for 1080 x 1920 with 1920 x 1040 usable, the
    // height decides: 0.92 * 1040 / 1920 is about 0.498, giving 538 x 956.
    float fit = std::min({1.f, 0.92f * usable.h / float(h), 0.95f * usable.w / float(w)});
    w = std::max(1, int(w * fit));
    h = std::max(1, int(h * fit));
  }
  // With high DPI allowed, the output can have more pixels than the window's size says, so
  // fitViewport() asks the renderer for its size and not the window.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow("pegdrop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) {
    error = fmt::format("window: {}", SDL_GetError());
    // The destructor quits the subsystem only when there is a window, so this path has to undo the
    // start itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetWindowMinimumSize(window, 180, 320);
  if (!softwareOnly) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  // Reached both when no accelerated renderer was wanted and when making one failed.
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    error = fmt::format("window: no renderer ({})", SDL_GetError());
    return false;
  }
  fitViewport();
  // fitViewport() resets the caches only when the scale changes. A window that opens at a scale of
  // 1 would otherwise keep budgets not sized for its output.
  resetCaches();
  return true;
}

void Presentation::Backend::fitViewport() {
  // Offscreen, the viewport and scale set by openOffscreen() stand.
  if (!window) return;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  // The screen fits the output inside its safe margins; margins that leave no room are ignored.
  Insets in = insets;
  // On an output 400 wide, left and right margins of 120 and 90 add up to 210, over half of it,
  // and then all four margins are dropped, not just those two.
  if (in.left + in.right >= ow / 2 || in.top + in.bottom >= oh / 2) in = {};
  const int aw = ow - in.left - in.right, ah = oh - in.top - in.bottom;
  // The tighter side decides, so the whole screen shows. For a 540 x 960 screen on 1080 x 2400
  // without margins, min(2, 2.5) is 2: the viewport is 1080 x 1920, placed 240 down.
  float s = std::min(aw / float(width), ah / float(height));
  // An output without area would give a scale of 0, and image() divides by the scale.
  if (s <= 0) s = 1;
  // A change this small moves an edge 960 logical pixels away by less than a tenth of a pixel, not
  // worth making every picture again.
  const bool rescaled = std::fabs(s - scale) > 1e-4f;
  scale = s;
  int vw = int(std::lround(width * s)), vh = int(std::lround(height * s));
  viewport = {in.left + (aw - vw) / 2, in.top + (ah - vh) / 2, vw, vh};
  fillsOutput = viewport.x == 0 && viewport.y == 0 && vw == ow && vh == oh;
  // Shapes and texts are made at the output's resolution, so they stay sharp.
  if (rescaled) resetCaches();
}

// --- drawing ---------------------------------------------------------------------------------

void Presentation::Backend::begin() {
  // The output size is asked for anew each frame, so a resize needs no event of its own to be
  // noticed.
  fitViewport();
  // The backdrop covers the screen: only the bars around it need clearing.
  if (target || fillsOutput) return;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  const SDL_Rect& v = viewport;
  // The top and bottom bars take the full width and the side bars only the height between them, so
  // none overlap. Bars without area are skipped in the loop below.
  const SDL_Rect bars[] = {{0, 0, ow, v.y},
                           {0, v.y + v.h, ow, oh - v.y - v.h},
                           {0, v.y, v.x, v.h},
                           {v.x + v.w, v.y, ow - v.x - v.w, v.h}};
  // The bars lie outside the viewport, which would clip them. It is set again afterwards, so that
  // drawing counts from the screen's corner.
  SDL_RenderSetViewport(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 5, 8, 26, 255);
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
  SDL_RenderSetViewport(renderer, &viewport);
}

void Presentation::Backend::backdrop(Color top, Color bottom, bool vignette) {
  const int w = viewport.w, h = viewport.h;
  const BackdropLook look{w, h, top, bottom, vignette};
  // Rebuilt when the size, a colour or the vignette changes, and also when an earlier attempt left
  // no picture behind.
  if (!(look == backdropLook) || (!backdropSurf && !backdropTex)) {
    if (backdropTex) SDL_DestroyTexture(backdropTex);
    if (backdropSurf) SDL_FreeSurface(backdropSurf);
    // Cleared before the new surface is asked for: if that fails, the early return leaves no
    // dangling pointer and the next frame tries again.
    backdropTex = nullptr;
    backdropSurf = nullptr;
    // In a window, the texture takes the window's own format when it has no alpha: it is then
    // copied, not converted, onto the window every frame.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, target ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    if (!s) return;
    // The vignette is the same in the four quarters: each row of it is worked out once, for
    // the left half of a top row, and mirrored (it is most of the first frame's drawing).
    std::vector<float> across(size_t(w + 1) / 2), shade(size_t(w), 1.f);
    // Half the width is rounded up, so an odd width keeps its middle column: 5 gives 3 columns,
    // the third mirrored onto itself. Each entry is the column's part of the squared distance from
    // the centre.
    for (int x = 0; x < int(across.size()); ++x) {
      const float dx = (x + 0.5f) / w - 0.5f;
      across[x] = dx * dx * 1.6f;
    }
    int shadeRow = -1;
    for (int y = 0; y < h; ++y) {
      // Rows are found by the pitch, which may be more than w * 4.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
      float v = (y + 0.5f) / h;
      Color c = lerp(top, bottom, v);
      const int mirrorY = std::min(y, h - 1 - y);
      if (vignette && mirrorY != shadeRow) {
        const float dy = (mirrorY + 0.5f) / h - 0.5f;
        // The centre keeps nearly its full colour. In a corner the sum is about 0.4 + 0.25 = 0.65,
        // times 2.1 is over 1 and is capped, so the shade bottoms out at 1 - 0.55 = 0.45.
        for (int x = 0; x < int(across.size()); ++x)
          shade[x] = shade[w - 1 - x] =
              1 - 0.55f * std::pow(std::min(1.f, (across[x] + dy * dy) * 2.1f), 1.6f);
        shadeRow = mirrorY;
      }
      for (int x = 0; x < w; ++x) {
        const float k = shade[x];
        // The top byte makes the pixel opaque in ARGB8888 and is ignored in RGB888, so the same
        // packing serves both formats.
        row[x] = 0xff000000u | (uint32_t(u8(c.r * k)) << 16) | (uint32_t(u8(c.g * k)) << 8) | u8(c.b * k);
      }
    }
    if (target) {
      backdropSurf = s;
    } else {  // the texture holds its own copy
      backdropTex = SDL_CreateTextureFromSurface(renderer, s);
      // The picture is opaque, so a plain copy without blending gives the same result.
      if (backdropTex) SDL_SetTextureBlendMode(backdropTex, SDL_BLENDMODE_NONE);
      SDL_FreeSurface(s);
    }
    // Stored even if the texture could not be made: the test for a missing picture above still
    // forces another attempt.
    backdropLook = look;
  }
  if (target && target->w == w && target->h == h) {
    // Offscreen, the backdrop is copied straight into the surface, ahead of any drawing.
    SDL_RenderFlush(renderer);
    // Row by row, because the two pitches need not be equal. The flush comes first, since commands
    // SDL still held back would run after this copy and paint over it.
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(target->pixels) + y * target->pitch,
                  static_cast<uint8_t*>(backdropSurf->pixels) + y * backdropSurf->pitch, size_t(w) * 4);
  } else if (backdropTex) {
    SDL_RenderCopy(renderer, backdropTex, nullptr, nullptr);
  }
}

// Finds or makes the white picture and hands back its key, which tinted() extends with a colour.
// The key holds rounded values but the picture is made from the exact ones, so close requests
// share whichever came first: radial fills of 0.25 and 0.251 both give 180. The surface stays
// owned by the cache.
SDL_Surface* Presentation::Backend::baseShape(const Sprite& s, int w, int h, float radial, bool fromEnd,
                                              float angleCw, std::string& key) {
  // Thickness and corner to a thousandth, the radial fill to a half degree, turns in whole degrees.
  key = pictureKey(int(s.shape), int(s.finish), int(std::lround(s.thickness * 1000)),
                   int(std::lround(s.corner * 1000)), w, h, int(radial * 720), int(fromEnd), int(angleCw));
  if (SDL_Surface* b = bases.find(key)) return b;
  return bases.put(key, rasterizeShape(s, w, h, radial, fromEnd, angleCw));
}

SDL_Texture* Presentation::Backend::tinted(const std::string& key, SDL_Surface* white, Color c) {
  std::string k = key + colorKey(c);
  if (SDL_Texture* t = shapes.find(k)) return t;
  return shapes.put(renderer, k, tintedCopy(white, c));
}

SDL_Texture* Presentation::Backend::shapeTexture(const Sprite& s, int w, int h, float radial, bool fromEnd,
                                                 Color c, float angleCw) {
  std::string key;
  // Looking up the base also marks it as recently used, so white pictures whose tints are being
  // drawn are the last to be dropped.
  SDL_Surface* base = baseShape(s, w, h, radial, fromEnd, angleCw, key);
  return base ? tinted(key, base, c) : nullptr;
}

void Presentation::Backend::shape(const Sprite& s, Vec2 center, Vec2 size, float angleCw, Color c,
                                  BlendMode b) {
  if (c.a <= 0.002f) return;
  Vec2 px = size * scale;
  // A negative scale gives a negative size, which is drawn as its positive one, not mirrored.
  int w = int(std::lround(std::fabs(px.x))), h = int(std::lround(std::fabs(px.y)));
  if (w < 1 || h < 1) return;
  float cx = center.x * scale, cy = center.y * scale, reach = float(std::max(w, h));
  // Turned any way, a shape reaches at most half its diagonal from the centre, which is less than
  // its longer side: 30 x 40 reaches 25, and 40 is allowed for. So nothing visible is skipped.
  if (cx + reach < 0 || cy + reach < 0 || cx - reach > viewport.w || cy - reach > viewport.h) return;
  if (s.shape == SpriteShape::Rect && s.finish == Finish::Flat &&
      std::fmod(std::fabs(angleCw), 90.f) < 0.01f) {
    fillRect({center - size * 0.5f, center + size * 0.5f}, c);
    return;
  }
  // Turns are baked into the texture in whole degrees; round shapes skip them.
  float turn = std::round(std::fmod(std::fmod(angleCw, 360.f) + 360.f, 360.f));
  // The turn is brought into 0 to 360 first: -30.2 becomes 329.8 and rounds to 330. But 359.7
  // rounds to 360, which must share the key of 0.
  if (turn >= 360) turn = 0;
  // Equal sides are required because an ellipse does look different when turned. For the rest, a
  // spinning circle keeps using one cached picture.
  const bool round =
      (s.shape == SpriteShape::Circle || s.shape == SpriteShape::Glow) && w == h && s.finish != Finish::Grain;
  if (round) turn = 0;
  SDL_Texture* t = shapeTexture(s, w, h, 1, false, quantized(c), turn);
  if (!t) return;
  setBlend(t, b);
  int tw = w, th = h;
  // A turned picture is larger than w x h, so its real size is asked for and centred on the same
  // point.
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  SDL_Rect dst{int(std::lround(cx - tw * 0.5f)), int(std::lround(cy - th * 0.5f)), tw, th};
  SDL_RenderCopy(renderer, t, nullptr, &dst);
}

void Presentation::Backend::fillRect(const Rect& r, Color c) {
  if (c.a <= 0.002f) return;
  // The edges are rounded, not the size, so rectangles that touch still touch in output pixels: at
  // scale 1.5, 0 to 1 and 1 to 2 become 0 to 2 and 2 to 3.
  SDL_Rect dst{int(std::lround(r.min.x * scale)), int(std::lround(r.min.y * scale)), 0, 0};
  dst.w = int(std::lround(r.max.x * scale)) - dst.x;
  dst.h = int(std::lround(r.max.y * scale)) - dst.y;
  if (dst.w <= 0 || dst.h <= 0) return;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, u8(c.r), u8(c.g), u8(c.b), u8(c.a));
  SDL_RenderFillRect(renderer, &dst);
}

void Presentation::Backend::image(const Image& img, const Rect& r, Color c, float alpha, float uiScale) {
  c.a *= alpha;
  const Vec2 size = r.size();
  int w = int(std::lround(size.x * scale)), h = int(std::lround(size.y * scale));
  if (w < 1 || h < 1) return;
  const float f = img.fill();
  // An empty fill draws nothing, not even the border.
  if (img.fillMethod != FillMethod::None && f <= 0) return;
  Sprite s = img.sprite.value_or(Sprite{SpriteShape::Rect});
  SDL_Rect dst{int(std::lround(r.min.x * scale)), int(std::lround(r.min.y * scale)), w, h};
  if (c.a > 0.002f) {
    if (img.fillMethod == FillMethod::Radial) {
      // The fill is part of the picture itself, so it covers the whole rectangle, and each half
      // degree of fill is a cached picture of its own.
      if (SDL_Texture* t = shapeTexture(s, w, h, f, img.fillFromEnd, quantized(c))) {
        setBlend(t, BlendMode::Alpha);
        SDL_RenderCopy(renderer, t, nullptr, &dst);
      }
    } else {
      // Horizontal and vertical fills draw a slice of the whole image.
      SDL_Rect src{0, 0, w, h}, part = dst;
      if (img.fillMethod == FillMethod::Horizontal) {
        // The slice is cut, not squeezed: 200 wide at 0.25 takes 50 columns, from 0, or from 150
        // when filled from the end, and draws them at the same offset.
        src.w = part.w = int(std::lround(w * f));
        if (img.fillFromEnd) src.x = w - src.w, part.x = dst.x + src.x;
      } else if (img.fillMethod == FillMethod::Vertical) {
        src.h = part.h = int(std::lround(h * f));
        // A vertical fill rises from the bottom unless it is filled from the end: 100 high at 0.3
        // takes the 30 rows from 70 on.
        if (!img.fillFromEnd) src.y = h - src.h, part.y = dst.y + src.y;
      }
      if (src.w > 0 && src.h > 0) {
        // A flat colour needs no texture. fillRect() takes logical pixels, hence the division by
        // scale.
        if (!img.sprite) {
          fillRect({{part.x / scale, part.y / scale}, {(part.x + part.w) / scale, (part.y + part.h) / scale}},
                   c);
        } else if (SDL_Texture* t = shapeTexture(s, w, h, 1, false, quantized(c))) {
          setBlend(t, BlendMode::Alpha);
          SDL_RenderCopy(renderer, t, &src, &part);
        }
      }
    }
  }
  // Drawn after the fill and around the full rectangle, even when the fill covers only part of it.
  if (img.borderWidth > 0 && img.borderColor.a * alpha > 0) {
    Sprite frame = s;
    frame.shape = SpriteShape::Frame;
    frame.finish = Finish::Flat;
    if (s.shape != SpriteShape::RoundedRect && s.shape != SpriteShape::Brick) frame.corner = 0;
    float m = std::min(w, h) * 0.5f;
    // Thickness is a share of half the shorter side: a border of 2 at uiScale 1.5 and scale 2 is 6
    // pixels, and on a 120 x 60 picture that is 6 / 30 = 0.2.
    frame.thickness = clampf(img.borderWidth * uiScale * scale / m, 0.01f, 1);
    Color bc = img.borderColor;
    bc.a *= alpha;
    if (SDL_Texture* t = shapeTexture(frame, w, h, 1, false, quantized(bc))) {
      setBlend(t, BlendMode::Alpha);
      SDL_RenderCopy(renderer, t, nullptr, &dst);
    }
  }
}

void Presentation::Backend::slider(const Slider& sl, const Rect& r, float alpha) {
  const Vec2 size = r.size();
  // The ends are inset by half the height, more than the knob's radius of 0.43 of it, so the knob
  // stays inside the rectangle at both extremes.
  const float th = size.y * 0.42f, inset = size.y * 0.5f;
  const float cy = r.center().y, x0 = r.min.x + inset, x1 = r.max.x - inset;
  const float hx = lerpf(x0, x1, sl.value());
  Sprite pill{SpriteShape::Capsule};
  Color track = sl.drawColor(), fill = sl.fillColor, knob = sl.handleColor;
  track.a *= alpha;
  fill.a *= alpha;
  knob.a *= alpha;
  shape(pill, {(r.min.x + r.max.x) * 0.5f, cy}, {size.x - size.y + th, th}, 0, track, BlendMode::Alpha);
  // Adding th puts the fill's left end at x0 - th / 2, exactly where the track's is. Under half a
  // logical pixel of travel there is no fill to show.
  if (hx - x0 > 0.5f) shape(pill, {(x0 + hx) * 0.5f, cy}, {hx - x0 + th, th}, 0, fill, BlendMode::Alpha);
  shape(Sprite{SpriteShape::Circle}, {hx, cy + size.y * 0.06f}, {size.y * 0.9f, size.y * 0.9f}, 0,
        Color{0, 0, 0, 0.35f * alpha}, BlendMode::Alpha);
  shape(Sprite{SpriteShape::Circle, Finish::Shaded}, {hx, cy}, {size.y * 0.86f, size.y * 0.86f}, 0, knob,
        BlendMode::Alpha);
}

void Presentation::Backend::text(const std::string& str, const Rect& r, const TextStyle& st, Color c) {
  if (str.empty() || c.a <= 0.002f) return;
  SDL_Surface *fill = nullptr, *outline = nullptr;
  std::string key;
  int pad = 0;
  if (!textSurfaces(str, st, r.size().x, fill, outline, key, pad)) return;
  const int w = fill->w, h = fill->h;
  // Place the block by the alignment, in output pixels.
  float left = r.min.x * scale, right = r.max.x * scale, top = r.min.y * scale, bottom = r.max.y * scale;
  // Centring also works for a block wider than its rectangle, which then hangs over both sides
  // equally. From 100 to 300, a block 80 wide starts at 160.
  float x = st.align == TextAlign::Left    ? left
            : st.align == TextAlign::Right ? right - w
                                           : (left + right - w) * 0.5f;
  float y = st.valign == TextVAlign::Top      ? top
            : st.valign == TextVAlign::Bottom ? bottom - h
                                              : (top + bottom - h) * 0.5f;
  SDL_Rect dst{int(std::lround(x)), int(std::lround(y)), w, h};
  // The "f" and "o" in front of the key keep fill and outline apart, as both come with the same
  // key. The shadow reuses the fill's white surface and differs only by colour.
  auto copy = [&](SDL_Surface* white, const std::string& k, Color col, SDL_Rect at) {
    std::string tk = "t" + k + colorKey(quantized(col));
    SDL_Texture* t = texts.find(tk);
    if (!t) t = texts.put(renderer, tk, tintedCopy(white, quantized(col)));
    if (!t) return;
    setBlend(t, BlendMode::Alpha);
    SDL_RenderCopy(renderer, t, nullptr, &at);
  };
  // Shadow, outline and fill are drawn in this order, so each lies under the next. The first two
  // take on the text's alpha and fade with it.
  if (st.shadowPx.x != 0 || st.shadowPx.y != 0) {
    Color sc = st.shadow;
    sc.a *= c.a;
    SDL_Rect sd = dst;
    sd.x += int(std::lround(st.shadowPx.x * scale));
    sd.y += int(std::lround(st.shadowPx.y * scale));
    copy(fill, "f" + key, sc, sd);
  }
  if (outline) {
    Color oc = st.outline;
    oc.a *= c.a;
    // The outline's surface is larger than the fill's, so it starts pad pixels further left and up
    // to stay in line.
    copy(outline, "o" + key, oc, SDL_Rect{dst.x - pad, dst.y - pad, outline->w, outline->h});
  }
  copy(fill, "f" + key, c, dst);
}

Pixels Presentation::Backend::read() {
  Pixels p;
  if (!renderer) return p;
  // Without a viewport, the rectangle read below counts from the output's corner, so the picture
  // holds the screen without its bars.
  SDL_RenderSetViewport(renderer, nullptr);
  p.width = viewport.w;
  p.height = viewport.h;
  p.argb.resize(size_t(p.width) * p.height);
  if (SDL_RenderReadPixels(renderer, &viewport, SDL_PIXELFORMAT_ARGB8888, p.argb.data(), p.width * 4) != 0) {
    log.deviceError(fmt::format("screenshot: cannot read the frame ({})", SDL_GetError()));
    // An empty result is how saveScreenshot() learns that there is no frame.
    p = {};
  }
  SDL_RenderSetViewport(renderer, &viewport);
  return p;
}

}  // namespace pd
