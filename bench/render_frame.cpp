// One frame of a full board drawn with the software renderer at 540 x 960: 120 pegs, the HUD,
// 35 aiming dots and a particle burst with a score pop-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/engine/engine.h"
#include "platform/particles/particle_system.h"
#include "platform/presentation/presentation.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace {

using namespace pd;

void buildBoard(Engine& e) {
  e.create("Main Camera").add<Camera>();
  // 120 pegs in staggered rows; every fifth is a brick, a few are lit with a glow.
  const unsigned colours[] = {0x3d8bff, 0x3d8bff, 0x3d8bff, 0xff8a1f, 0x36d96b, 0xb45cff};
  for (int i = 0; i < 120; ++i) {
    int row = i / 12, col = i % 12;
    Vec2 at{-2.45f + col * 0.45f + (row % 2) * 0.2f, 3.2f - row * 0.65f};
    auto& peg = e.create("peg");
    peg.setPosition(at);
    if (i % 5 == 0) {
      peg.setRotation(float((i * 37) % 60) - 30);
      peg.add<SpriteRenderer>(Sprite{SpriteShape::Brick, Finish::Grain}, Vec2{0.42f, 0.16f},
                              Color::hex(0x8b5a2b));
    } else {
      peg.add<SpriteRenderer>(Sprite{SpriteShape::Circle, Finish::Shaded}, Vec2{0.24f, 0.24f},
                              Color::hex(colours[i % 6]));
    }
    if (i % 9 == 0) {
      auto& glow =
          e.create("glow", &peg)
              .add<SpriteRenderer>(Sprite{SpriteShape::Glow}, Vec2{0.6f, 0.6f}, Color::hex(0xffd27a, 0.8f));
      glow.blend = BlendMode::Add;
      glow.sortOrder = -1;
    }
  }
  for (int i = 0; i < 35; ++i) {
    auto& dot = e.create("TrajectoryPoint-" + std::to_string(i));
    float t = i * 0.017f;
    dot.setPosition({0.8f * t * 8, 4.2f - 8 * t - 4.9f * t * t});
    dot.add<SpriteRenderer>(Sprite{SpriteShape::Circle}, Vec2{0.07f, 0.07f}, Color{1, 1, 1, 1 - i / 35.f})
        .sortOrder = 5;
  }
  auto& burst = e.create("Particle");
  burst.setPosition({0.5f, 0});
  auto& ps = burst.add<ParticleSystem>();
  ps.bursts = {{0, 40}};
  ps.lifetime = {5, 5};
  ps.startColor = ps.startColor2 = Color::hex(0xff8a1f);
  ps.play();
  ps.simulate(0.05f);
  auto& pop = e.create("ScoreGfx-150");
  pop.setPosition({-1, 1});
  auto& pps = pop.add<ParticleSystem>();
  pps.space = SimulationSpace::Local;
  pps.speed = {0, 0};
  pps.gravity = {0, 0.4f};
  pps.lifetime = {5, 5};
  pps.startColor = pps.startColor2 = Color::hex(0xffc94a);
  pop.add<ParticleText>().setText("+150");
  pps.play();
  pps.simulate(0.02f);

  auto& hud = e.create("hud");
  hud.add<Canvas>();
  auto label = [&](const char* name, Vec2 anchor, const char* text, float size) {
    auto& o = e.create(name, &hud);
    o.add<RectTransform>().anchorAt(anchor, {200, 60});
    o.add<Text>(text, size);
  };
  label("timerUI", {0.2f, 0.96f}, "01:12", 40);
  label("scoreUI", {0.8f, 0.96f}, "12,450", 40);
  label("ballsUI", {0.2f, 0.91f}, "5", 28);
  label("missionUI", {0.8f, 0.91f}, "7/18", 28);
  auto& bar = e.create("touchChainBarUI", &hud);
  bar.add<RectTransform>().anchorAt({0.5f, 0.88f}, {480, 14});
  auto& fill = bar.add<Image>();
  fill.sprite = Sprite{SpriteShape::RoundedRect};
  fill.fillMethod = FillMethod::Horizontal;
  fill.fillAmount = 0.4f;
  for (int i = 0; i < 3; ++i) {
    auto& slot = e.create("boosterHolders", &hud);
    slot.add<RectTransform>().anchorAt({0.3f + 0.2f * i, 0.04f}, {70, 70});
    auto& img = slot.add<Image>();
    img.sprite = Sprite{SpriteShape::RoundedRect};
    img.color = Color::hex(0x101838, 0.9f);
    img.borderWidth = 2;
    slot.add<Button>();
  }
}

void BM_DrawFullBoard(benchmark::State& state) {
  Engine e;
  installPresentation(e, {.headless = true, .width = 540, .height = 960});
  buildBoard(e);
  auto& p = *e.service<Presentation>();
  p.drawFrame();  // shapes and texts are made once, on the first frame
  for (auto _ : state) {
    p.drawFrame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawFullBoard)->Unit(benchmark::kMillisecond);

/// The same frame in a 540 x 960 window, shown: the window's own renderer (SDL's software one
/// where there is no graphics device) and its present. Needs a display (e.g. under xvfb-run).
/// Target for the processor time: at most 2 ms.
void BM_DrawFullBoardInAWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  Engine e;
  installPresentation(e, {.headless = false, .width = 540, .height = 960});
  buildBoard(e);
  auto& p = *e.service<Presentation>();
  p.drawFrame();
  p.endFrame();
  for (auto _ : state) {
    p.drawFrame();
    p.endFrame();
  }
}
BENCHMARK(BM_DrawFullBoardInAWindow)->Unit(benchmark::kMillisecond);

}  // namespace
