// Text with SDL_ttf and the DejaVu fonts: fonts by size, lines wrapped by words, an outline
// rendered with the font's own outline, and the masks of the particle texts.
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/log.h"
#include "platform/particles/particle_system.h"
#include "platform/presentation/backend.h"

#ifndef PEGDROP_FONT_DIR
#define PEGDROP_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace pd {

namespace {

void closeFont(TTF_Font* f) {
  TTF_CloseFont(f);
}

/// Fonts are shared by every engine of the process. Animated texts ask for a new size every
/// frame, and an open font holds its glyphs and shaping tables (about a megabyte once used),
/// so only the most recently used stay open.
class Fonts {
 public:
  static Fonts& get() {
    static Fonts f;
    return f;
  }
  /// The font at px pixels, with an outline of outline pixels; null when it cannot open. It
  /// stays open at least until two more fonts have been asked for.
  TTF_Font* font(int px, bool bold, int outline, std::string* error = nullptr) {
    if (!ok_) {
      if (error) *error = initError_;
      return nullptr;
    }
    const std::string key = fmt::format("{} {} {}", px, bold, outline);
    if (TTF_Font* f = open_.find(key)) return f;
    std::string path = std::string(PEGDROP_FONT_DIR) + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    TTF_Font* f = TTF_OpenFont(path.c_str(), std::max(1, px));
    if (!f) {
      if (error) *error = fmt::format("font {}: {}", path, TTF_GetError());
      return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    return open_.put(key, f, kFontBytes);
  }

 private:
  static constexpr size_t kFontBytes = size_t(1) << 20;
  Fonts() {
    ok_ = TTF_WasInit() || TTF_Init() == 0;
    if (!ok_) initError_ = fmt::format("text: {}", TTF_GetError());
  }
  bool ok_ = false;
  std::string initError_;
  BoundedCache<TTF_Font, closeFont> open_{16 * kFontBytes};
};

int textWidth(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

std::vector<std::string> splitLines(TTF_Font* f, const std::string& text, float maxWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (maxWidth <= 0) {
      lines.push_back(para);
    } else {
      // Greedy word wrap; a word longer than the line stands alone.
      std::string line;
      size_t p = 0;
      while (p <= para.size()) {
        size_t sp = para.find(' ', p);
        std::string word = para.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && textWidth(f, candidate) > maxWidth) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        if (sp == std::string::npos) break;
        p = sp + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Renders lines into one white surface, each line aligned within the widest.
SDL_Surface* renderLines(TTF_Font* f, const std::vector<std::string>& lines, TextAlign align, int lineSkip) {
  std::vector<SDL_Surface*> parts;
  int w = 1;
  for (auto& l : lines) {
    SDL_Surface* s =
        l.empty() ? nullptr : TTF_RenderUTF8_Blended(f, l.c_str(), SDL_Color{255, 255, 255, 255});
    parts.push_back(s);
    if (s) w = std::max(w, s->w);
  }
  int lastH = parts.empty() || !parts.back() ? 0 : parts.back()->h;
  int h = std::max(1, lineSkip * int(lines.size() > 0 ? lines.size() - 1 : 0) + std::max(lastH, lineSkip));
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out) SDL_FillRect(out, nullptr, 0x00ffffff);
  for (size_t i = 0; i < parts.size(); ++i) {
    SDL_Surface* s = parts[i];
    if (!s) continue;
    if (out) {
      int x = align == TextAlign::Left ? 0 : align == TextAlign::Right ? w - s->w : (w - s->w) / 2;
      SDL_Rect dst{x, int(i) * lineSkip, s->w, s->h};
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, nullptr, out, &dst);
    }
    SDL_FreeSurface(s);
  }
  return out;
}

}  // namespace

bool Presentation::Backend::textSurfaces(const std::string& text, const TextStyle& st, float maxWidth,
                                         SDL_Surface*& fill, SDL_Surface*& outline, std::string& key,
                                         int& pad) {
  int px = std::max(1, int(std::lround(st.px * scale)));
  int outlinePx = st.outlinePx > 0 ? std::max(1, int(std::lround(st.outlinePx * scale))) : 0;
  int wrapPx = st.wrap && maxWidth > 0 ? int(maxWidth * scale) : 0;
  const float fitWidth = st.shrinkToFit && maxWidth > 0 ? maxWidth * scale : 0;
  pad = outlinePx;
  // Keyed by what is asked for, so a text drawn before needs neither its font nor a measure.
  key = pictureKey(px, int(st.bold), outlinePx, wrapPx, fitWidth, int(st.align)) + text;
  fill = textBases.find("f" + key);
  outline = outlinePx ? textBases.find("o" + key) : nullptr;
  if (fill && (outline || !outlinePx)) return true;
  std::string error;
  TTF_Font* f = Fonts::get().font(px, st.bold, 0, &error);
  if (f && fitWidth > 0) {
    int widest = 0;
    for (auto& l : splitLines(f, text, 0)) widest = std::max(widest, textWidth(f, l));
    if (widest > fitWidth) {
      px = std::max(std::max(1, px / 2), int(px * maxWidth * scale / widest));
      f = Fonts::get().font(px, st.bold, 0, &error);
      wrapPx = 0;
    }
  }
  if (!f) {
    if (!fontWarned) log.error(error);
    fontWarned = true;
    return false;
  }
  const int skip = TTF_FontLineSkip(f);
  auto lines = splitLines(f, text, float(wrapPx));
  if (!fill) fill = textBases.put("f" + key, renderLines(f, lines, st.align, skip));
  if (outlinePx && !outline) {
    if (TTF_Font* of = Fonts::get().font(px, st.bold, outlinePx))
      outline = textBases.put("o" + key, renderLines(of, lines, st.align, skip));
  }
  return fill != nullptr;
}

Vec2 drawnTextSize(const Text& t, float width) {
  // Measured at a large size, for the rounding of small pixel sizes to stay out of the answer.
  constexpr float kScale = 4;
  const int px = std::max(1, int(std::lround(t.fontSize * kScale)));
  TTF_Font* f = Fonts::get().font(px, t.bold, 0);
  if (!f) return {};
  auto widestOf = [](TTF_Font* font, const std::vector<std::string>& lines) {
    int w = 0;
    for (const auto& l : lines) w = std::max(w, textWidth(font, l));
    return w;
  };
  auto lines = splitLines(f, t.text(), t.wrap && width > 0 ? width * kScale : 0);
  if (t.shrinkToFit && width > 0) {
    const auto single = splitLines(f, t.text(), 0);
    if (const int widest = widestOf(f, single); widest > width * kScale) {
      const int fitted = std::max(std::max(1, px / 2), int(px * width * kScale / float(widest)));
      if (TTF_Font* g = Fonts::get().font(fitted, t.bold, 0))
        return Vec2{float(widestOf(g, single)), float(TTF_FontLineSkip(g) * int(single.size()))} / kScale;
    }
  }
  return Vec2{float(widestOf(f, lines)), float(TTF_FontLineSkip(f) * int(lines.size()))} / kScale;
}

std::vector<Vec2> textMaskPoints(const std::string& text, int resolution, float height, bool bold,
                                 float* spacing) {
  std::vector<Vec2> points;
  if (text.empty() || resolution < 2) return points;
  TTF_Font* f = Fonts::get().font(resolution, bold, 0);
  if (!f) return points;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return points;
  SDL_Surface* m = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!m) return points;
  const int step = std::max(1, int(std::lround(resolution / 11.0)));
  const float unit = height / float(TTF_FontHeight(f));
  SDL_LockSurface(m);
  for (int y = step / 2; y < m->h; y += step) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(m->pixels) + y * m->pitch);
    for (int x = step / 2; x < m->w; x += step)
      if ((row[x] >> 24) >= 110) points.push_back({(x - m->w * 0.5f) * unit, (m->h * 0.5f - y) * unit});
  }
  SDL_UnlockSurface(m);
  SDL_FreeSurface(m);
  if (spacing) *spacing = step * unit;
  return points;
}

}  // namespace pd
