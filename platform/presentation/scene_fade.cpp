/*
 * Crossfades two scenes: the last drawn frame is read back into a texture, which then fades out
 * over a thinning veil of the background colour. keepLastFrame has to come before the new scene is
 * drawn, as it copies the pixels of the last frame, and before start, whose time both fades in
 * draw are measured from. The texture is freed once nothing of it would show.
 */
#include "platform/presentation/scene_fade.h"

#include <algorithm>
#include <vector>

#include "platform/presentation/backend.h"
#include "platform/ui/widgets.h"

namespace pd {

namespace {
float smooth(double t) {
  const float u = float(std::clamp(t, 0.0, 1.0));
  return u * u * (3 - 2 * u);
}
}  // namespace

SceneFade::~SceneFade() {
  drop();
}

void SceneFade::drop() {
  if (last_) SDL_DestroyTexture(last_);
  last_ = nullptr;
}

void SceneFade::keepLastFrame() {
  drop();
  Pixels p = b_.read();
  if (p.argb.empty()) return;
  for (uint32_t& px : p.argb) px |= 0xff000000u;  // the frame is opaque wherever it was drawn
  last_ = SDL_CreateTexture(b_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
  if (!last_) return;
  SDL_UpdateTexture(last_, nullptr, p.argb.data(), p.width * 4);
  SDL_SetTextureBlendMode(last_, SDL_BLENDMODE_BLEND);
}

void SceneFade::start(double realtime) {
  start_ = realtime;
}

void SceneFade::draw(double realtime, Color background) {
  if (start_ < 0) return;
  const double t = realtime - start_;
  const float shown = smooth(t / Presentation::kSceneFadeSeconds);
  if (shown < 1) {
    Image veil;
    veil.color = background;
    b_.image(veil, Rect{{0, 0}, {float(b_.width), float(b_.height)}}, background, 1 - shown, 1);
  }
  if (!last_) return;
  // The shorter fade ends first: at 0.15 s the old picture goes while the veil, at smooth(0.6) =
  // 0.648, still covers about 35%.
  const float gone = smooth(t / Presentation::kSceneFadeOutSeconds);
  if (gone >= 1) {
    drop();
    return;
  }
  SDL_SetTextureAlphaMod(last_, Uint8(std::lround(255 * (1 - gone))));
  const SDL_Rect whole{0, 0, b_.viewport.w, b_.viewport.h};
  SDL_RenderCopy(b_.renderer, last_, nullptr, &whole);
}

}  // namespace pd
