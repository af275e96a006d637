/*
 * Turns the scene into frames: the camera's backdrop, the sprites and particles in sort order, the
 * canvases, and the scene fade on top. Each frame, draw() decides whether anything needs drawing
 * and drawFrame() does it; endFrame() then saves the screenshots that are due and presents the
 * window. Screenshots asked for by command wait in pendingShots_, which makes draw() draw and is
 * emptied by endFrame(). The timed screenshot is tested against the clock in both. Without a
 * window, the first frame drawn opens an offscreen surface instead.
 */
#include "platform/presentation/presentation.h"

#ifndef __EMSCRIPTEN__
#include <SDL_image.h>
#endif
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/script_commands.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/physics_world.h"
#include "platform/presentation/backend.h"
#include "platform/presentation/draw_pose.h"
#include "platform/presentation/scene_fade.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/layout.h"
#include "platform/ui/raycast.h"
#include "platform/ui/widgets.h"

namespace pd {

namespace {

// The alpha of the animators above a world object (sprites fade with their objects).
float worldAlpha(const GameObject& o) {
  // The alphas multiply, the object's own animator included: 0.5 on it and 0.5 on its parent leave
  // 0.25.
  float a = 1;
  for (const GameObject* p = &o; p; p = p->parent())
    if (const Animator* an = p->get<Animator>()) a *= an->alpha();
  return a;
}

// One thing to draw: exactly one of sprite and particles is set, and drawWorld() tells the kinds
// apart by that.
struct WorldItem {
  int order;
  size_t seq;
  SpriteRenderer* sprite;
  ParticleSystem* particles;
};

void drawWorld(Engine& e, Presentation::Backend& b) {
  const Camera* cam = Camera::main(e);
  if (!cam) return;
  const float ppu = cam->pixelsPerUnit();
  std::vector<WorldItem> items;
  size_t seq = 0;
  for (SpriteRenderer* s : componentList<SpriteRenderer>(e))
    if (s->isActiveAndEnabled()) items.push_back({s->sortOrder, seq++, s, nullptr});
  for (ParticleSystem* p : componentList<ParticleSystem>(e))
    if (p->isActiveAndEnabled() && p->particleCount() > 0) items.push_back({p->sortOrder, seq++, nullptr, p});
  // The sort must be stable: items of equal order keep the order they were gathered in, so
  // particles are drawn over sprites of the same order.
  std::stable_sort(items.begin(), items.end(),
                   [](const WorldItem& a, const WorldItem& c) { return a.order < c.order; });

  const PhysicsWorld* physics = e.service<PhysicsWorld>();
  const int64_t latestStep = physics ? physics->stepCount() : -1;
  const float fraction = e.time().stepFraction();
  for (const WorldItem& it : items) {
    if (SpriteRenderer* s = it.sprite) {
      const GameObject& o = s->gameObject();
      Vec2 scale = o.lossyScale();
      Color c = s->color;
      c.a *= s->alpha * worldAlpha(o);
      const DrawPose pose = drawPose(o, latestStep, fraction);
      // Poses turn counter-clockwise and shape() clockwise, hence the minus. The size goes from
      // world units to logical pixels: 0.5 at scale 2 and 60 pixels per unit is 60.
      b.shape(s->sprite, cam->worldToScreen(pose.position),
              {s->size.x * scale.x * ppu, s->size.y * scale.y * ppu}, -pose.rotation, c, s->blend);
      continue;
    }
    ParticleSystem& ps = *it.particles;
    const GameObject& o = ps.gameObject();
    // Only a system in local space takes its object's scale and turn for its particles. The
    // absolute value keeps a mirrored object's particles at a positive size.
    const float k = ps.space == SimulationSpace::Local ? std::fabs(o.lossyScale().x) : 1.f;
    const float fade = worldAlpha(o), turn = ps.space == SimulationSpace::Local ? o.rotation() : 0;
    const bool outlined = ps.outlineWidth > 0 && ps.outlineColor.a > 0;
    // All outlines are drawn before all fills, so the outline of one particle never covers the
    // fill of its neighbour.
    for (bool outlinePass : {true, false}) {
      if (outlinePass && !outlined) continue;
      for (const Particle& p : ps.particles()) {
        float life = clampf(p.age / p.lifetime, 0, 1);
        Color over = ps.colorOverLife.evaluate(life);
        Color c{p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a * fade};
        float sz = p.size * k * (ps.sizeOverLife.empty() ? 1.f : ps.sizeOverLife.evaluate(life)) * ppu;
        if (outlinePass) {
          // The outline ignores the particle's own colour but takes its alpha over life, so both
          // fade out together.
          c = ps.outlineColor.withAlpha(ps.outlineColor.a * over.a * fade);
          // The width is a share of the size: 20 pixels at 0.3 become 26, which shows 3 on each
          // side.
          sz *= 1 + ps.outlineWidth;
        }
        b.shape(ps.sprite, cam->worldToScreen(ps.worldPosition(p)), {sz, sz}, -(p.rotation + turn), c,
                outlinePass ? BlendMode::Alpha : ps.blend);
      }
    }
  }
}

// k is the screen pixels per canvas unit, and every length is multiplied by it: a font size of 20
// at 1.5 is drawn at 30.
TextStyle styleOf(const Text& t, float k) {
  TextStyle st;
  st.px = t.fontSize * k;
  st.bold = t.bold;
  st.align = t.align;
  st.valign = t.valign;
  st.wrap = t.wrap;
  st.shrinkToFit = t.shrinkToFit;
  st.outlinePx = t.outlineWidth * k;
  st.outline = t.outlineColor;
  st.shadowPx = t.shadowOffset * k;
  st.shadow = t.shadowColor;
  return st;
}

// What the interface pass needs besides the tree: the screen and the one veiled panel drawn.
struct UiPass {
  Rect screen;
  const GameObject* topVeiled;
};

// Draws an object's graphics and then its children, so children lie over their parent. alpha is
// passed by value: what a group or animator takes off reaches everything below it but not its
// siblings.
void drawUiTree(GameObject& o, const UiLayout& l, float alpha, Presentation::Backend& b, const UiPass& pass) {
  if (!o.activeInHierarchy()) return;
  const bool hasVeil = veiled(o);
  // A panel under the top one is hidden by it.
  if (hasVeil && &o != pass.topVeiled) return;
  // Done in a pass of its own, so that a group or animator counts for every graphic here, wherever
  // it stands among the components.
  for (auto& c : o.components()) {
    if (auto* g = dynamic_cast<CanvasGroup*>(c.get()))
      alpha *= g->alpha;
    else if (auto* an = dynamic_cast<Animator*>(c.get()))
      alpha *= an->alpha();
  }
  if (alpha <= 0.002f) return;
  const Rect r = l.screen();
  const float k = l.sx;  // screen pixels per canvas unit here, scale included
  if (hasVeil) {
    Image dim;
    dim.color = o.get<Veil>()->color;
    // The veil covers the whole screen, not just the panel. It comes before the panel's own
    // graphics, so it dims only what was drawn earlier, and it fades with the panel.
    b.image(dim, pass.screen, dim.color, alpha, k);
  }
  for (auto& c : o.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->enabled()) continue;
    if (auto* img = dynamic_cast<Image*>(g)) {
      b.image(*img, r, img->drawColor(), alpha, k);
    } else if (auto* t = dynamic_cast<Text*>(g)) {
      Color col = t->drawColor();
      col.a *= alpha;
      b.text(t->text(), r, styleOf(*t, k), col);
    } else if (auto* s = dynamic_cast<Slider*>(g)) {
      b.slider(*s, r, alpha);
    }
  }
  for (GameObject* ch : o.children()) drawUiTree(*ch, childLayout(l, *ch), alpha, b, pass);
}

}  // namespace

// Nothing is opened yet: installPresentation() opens the window, and drawFrame() the offscreen
// surface.
Presentation::Presentation(Engine& engine, const PresentationSettings& s)
    : engine_(engine),
      settings_(s),
      backend_(std::make_unique<Backend>(engine.log(), s.width, s.height)),
      fade_(std::make_unique<SceneFade>(*backend_)) {}

Presentation::~Presentation() {
  if (!settings_.screenshot.empty() && !timedShotDone_)
    std::fprintf(stderr,
                 "pegdrop: --screenshot %s: the run ended before --at %g s; no screenshot was written\n",
                 settings_.screenshot.c_str(), settings_.screenshotAt);
}

void Presentation::drawFrame() {
  Backend& b = *backend_;
  // True for a headless run at its first drawn frame, and also when the window could not be
  // opened, so drawing goes on offscreen.
  if (!b.ready()) {
    std::string error;
    if (!b.openOffscreen(error)) {
      engine_.log().error(error);
      return;
    }
  }
  b.begin();
  const Camera* cam = Camera::main(engine_);
  // Without a main camera the backdrop takes a default camera's colours and drawWorld() draws
  // nothing, but the interface still appears.
  Camera fallback;
  const Camera& look = cam ? *cam : fallback;
  b.backdrop(look.backgroundTop, look.backgroundBottom, look.vignette);
  drawWorld(engine_, b);
  const UiPass pass{Rect{{0, 0}, screenSize(engine_)}, topVeiledObject(engine_)};
  for (Canvas* c : canvasesInOrder(engine_)) drawUiTree(c->gameObject(), rootLayout(*c), 1, b, pass);
  fade_->draw(engine_.time().realtime(), look.backgroundBottom);
  ++drawn_;
}

void Presentation::requestScreenshot(std::string path) {
  pendingShots_.push_back(std::move(path));
}

Presentation::CacheUse Presentation::cacheUse() const {
  const Backend& b = *backend_;
  return {b.shapes.bytes() + b.texts.bytes() + b.bases.bytes() + b.textBases.bytes(),
          b.shapes.budget() + b.texts.budget() + b.bases.budget() + b.textBases.budget()};
}

Pixels Presentation::readPixels() {
  return backend_->read();
}

// Returns an empty string on success, else the reason.
std::string Presentation::saveScreenshot(const std::string& path) {
  // A picture may be asked for before anything was drawn.
  if (drawn_ == 0) drawFrame();
  Pixels p = backend_->read();
  if (p.argb.empty()) return "no frame to write";
  // The surface only borrows the pixels of p, so p has to outlive it, and freeing the surface
  // leaves them alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p.argb.data(), p.width, p.height, 32, p.width * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) return fmt::format("cannot hold the frame ({})", SDL_GetError());
#ifdef __EMSCRIPTEN__
  // The browser build leaves PNG writing out; its page takes pictures of its own canvas.
  SDL_FreeSurface(s);
  return fmt::format("cannot write {}: the browser game writes no PNG files", path);
#else
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) return fmt::format("cannot write the file ({})", IMG_GetError());
#endif
  // Out of the trace: a replay takes no pictures, and it must trace the same.
  engine_.log().deviceInfo(fmt::format("screenshot: {} ({} x {})", path, p.width, p.height));
  return {};
}

void Presentation::draw() {
  const double now = engine_.time().realtime();
  // Every frame, drawn or not, so the fade follows the scene's own start.
  if (engine_.sceneLoads() != fadedLoads_) {
    fadedLoads_ = engine_.sceneLoads();
    fade_->start(now);
  }
  // The small tolerance lets a clock that is a rounding error short of the time count as having
  // reached it.
  const bool timedDue =
      !settings_.screenshot.empty() && !timedShotDone_ && now >= settings_.screenshotAt - 1e-9;
  // The last frame of a scene that goes (its switch comes at the end of this frame) is kept for
  // its fade-out, where a fade is seen.
  const bool leaving = engine_.sceneLoadPending() && fadeSeen(now);
  // With a window every frame is drawn. A headless run draws only when told to draw them all, for
  // a screenshot, or for the frame a fade-out needs.
  if (!settings_.headless || settings_.drawEveryFrame || timedDue || !pendingShots_.empty() || leaving)
    drawFrame();
  // Has to follow drawFrame(), as it keeps the frame just drawn.
  if (leaving) fade_->keepLastFrame();
}

// Whether a fade-out that starts now would be seen: drawing it costs time that a headless run can
// otherwise save.
bool Presentation::fadeSeen(double now) const {
  if (!settings_.headless || settings_.drawEveryFrame) return true;
  // Headless, only a timed picture within the fade-out shows it.
  return !settings_.screenshot.empty() && !timedShotDone_ && settings_.screenshotAt - now <= kSceneFadeOutSeconds;
}

void Presentation::endFrame() {
  // Shots are read before the window shows the frame: after that its contents are undefined.
  auto shots = std::move(pendingShots_);
  // A moved-from vector has no promised contents, so it is emptied explicitly.
  pendingShots_.clear();
  if (!settings_.screenshot.empty() && !timedShotDone_ &&
      engine_.time().realtime() >= settings_.screenshotAt - 1e-9) {
    // Set before the file is written, so a failed write is logged once and not tried again every
    // frame.
    timedShotDone_ = true;
    shots.push_back(settings_.screenshot);
  }
  for (auto& path : shots)
    if (std::string err = saveScreenshot(path); !err.empty())
      engine_.log().deviceError(fmt::format("screenshot {}: {}", path, err));
  // An offscreen run has no window to show the frame in.
  if (backend_->window && backend_->renderer) SDL_RenderPresent(backend_->renderer);
}

void installPresentation(Engine& engine, const PresentationSettings& settings) {
  // A Screen that is already there is reused and resized, so references to it stay valid.
  Screen& screen =
      engine.service<Screen>() ? *engine.service<Screen>() : engine.provide(std::make_unique<Screen>());
  screen.width = std::max(1, settings.width);
  screen.height = std::max(1, settings.height);
  Presentation& p = engine.provide(std::make_unique<Presentation>(engine, settings));
  if (!settings.headless) {
    std::string error;
    // A failure is only logged and the run goes on.
    if (!p.backend().openWindow(settings.fullscreen, error)) engine.log().error(error);
  }
  engine.addSystem(&p);
  // The command only queues the picture, so its empty reply means accepted, not written. A failed
  // write appears in the log at the end of the frame.
  engine.automation().set(command::kScreenshot, [&p](const std::vector<std::string>& args) -> std::string {
    if (args.empty() || args[0].empty()) return "screenshot takes a file";
    p.requestScreenshot(args[0]);
    return {};
  });
  engine.automation().locateButton = [&engine](const std::string& h, int k) {
    return locateButton(engine, h, k);
  };
}

}  // namespace pd
