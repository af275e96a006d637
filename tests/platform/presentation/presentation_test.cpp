#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/frames.h"
#include "platform/presentation/presentation.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace {

namespace fs = std::filesystem;

// Width and height from a PNG file's header, or 0 x 0 when it is not a PNG.
std::pair<int, int> pngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), 24);
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int i) { return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]; };
  return {be(16), be(20)};
}

struct DrawFixture : ::testing::Test {
  pd::Engine e;
  fs::path dir = fs::temp_directory_path() / ("pegdrop_render_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  void install(int w, int h, std::string shot = {}, double at = 0) {
    pd::installPresentation(
        e, {.headless = true, .width = w, .height = h, .screenshot = shot, .screenshotAt = at});
  }
  void board() {
    e.create("Main Camera").add<pd::Camera>();
    auto& peg = e.create("peg");
    peg.add<pd::SpriteRenderer>(pd::Sprite{pd::SpriteShape::Circle, pd::Finish::Shaded}, pd::Vec2{0.4f, 0.4f},
                                pd::Color::hex(0xff8a1f));
    auto& canvas = e.create("hud");
    canvas.add<pd::Canvas>();
    auto& label = e.create("scoreUI", &canvas);
    label.add<pd::RectTransform>().anchorAt({0.5f, 0.9f}, {300, 60});
    label.add<pd::Text>("12,345", 40);
  }
};

TEST_F(DrawFixture, HeadlessScreenshotHasTheWindowSizeAndShowsTheFrame) {
  install(360, 640);
  board();
  std::string file = (dir / "shot.png").string();
  ASSERT_NE(e.automation().find("screenshot"), nullptr);
  EXPECT_EQ((*e.automation().find("screenshot"))({file}), "");
  pdtest::runFrames(e, 1);
  EXPECT_EQ(pngSize(file), std::make_pair(360, 640));
  pd::Pixels px = e.service<pd::Presentation>()->readPixels();
  ASSERT_EQ(px.width, 360);
  ASSERT_EQ(px.height, 640);
  std::set<uint32_t> colours;
  for (size_t i = 0; i < px.argb.size(); i += 7) colours.insert(px.argb[i] & 0xffffff);
  EXPECT_GT(colours.size(), 50u);
  // The orange peg sits in the middle of the screen.
  uint32_t mid = px.at(180, 320);
  EXPECT_GT((mid >> 16) & 0xff, 0x90u);
  EXPECT_LT(mid & 0xff, 0x60u);
}

TEST_F(DrawFixture, DrawsOnlyWhenAShotIsDueAndReportsFilesItCannotWrite) {
  std::string timed = (dir / "at.png").string();
  install(540, 960, timed, 0.5);
  board();
  auto& p = *e.service<pd::Presentation>();
  pdtest::runFrames(e, 10);
  EXPECT_EQ(p.framesDrawn(), 0);
  pdtest::runSeconds(e, 0.5);
  EXPECT_EQ(p.framesDrawn(), 1);
  EXPECT_TRUE(fs::exists(timed));

  (*e.automation().find("screenshot"))({(dir / "missing" / "x.png").string()});
  pdtest::runFrames(e, 1);
  bool reported = false;
  for (auto& l : e.log().entries())
    reported = reported || (l.level == pd::LogLevel::Error &&
                            l.text.find("missing/x.png: cannot write") != std::string::npos);
  EXPECT_TRUE(reported);
}

TEST_F(DrawFixture, FillAmountDrawsThatShareOfTheImage) {
  install(540, 960);
  auto& canvas = e.create("hud");
  canvas.add<pd::Canvas>();
  auto& bar = e.create("timerBarUI", &canvas);
  bar.add<pd::RectTransform>().anchorAt({0.5f, 0.5f}, {400, 40});
  auto& img = bar.add<pd::Image>();
  img.color = pd::Color::hex(0xffffff);
  img.fillMethod = pd::FillMethod::Horizontal;
  img.fillAmount = 0.25f;
  auto& p = *e.service<pd::Presentation>();
  p.drawFrame();
  pd::Pixels px = p.readPixels();
  // The bar spans x 70..470; a quarter ends at 170.
  auto white = [&](int x) { return (px.at(x, 480) & 0xffffff) == 0xffffff; };
  EXPECT_TRUE(white(75));
  EXPECT_TRUE(white(165));
  EXPECT_FALSE(white(175));
  EXPECT_FALSE(white(400));
  img.fillMethod = pd::FillMethod::Radial;
  img.fillAmount = 0.5f;  // the right half
  p.drawFrame();
  px = p.readPixels();
  EXPECT_TRUE(white(400));
  EXPECT_FALSE(white(140));
}

// A panel that grows every frame and a score that counts up make new pictures every frame;
// what the drawing keeps of them stays within its budget.
TEST_F(DrawFixture, AnimatedSizesAndTextsKeepTheCachesWithinTheirBudget) {
  install(540, 960);
  auto& canvas = e.create("hud");
  canvas.add<pd::Canvas>();
  auto& panel = e.create("panel", &canvas);
  auto& rect = panel.add<pd::RectTransform>();
  auto& img = panel.add<pd::Image>();
  img.sprite = pd::Sprite{pd::SpriteShape::RoundedRect};
  img.borderWidth = 3;
  auto& score = e.create("scoreUI", &canvas);
  score.add<pd::RectTransform>().anchorAt({0.5f, 0.2f}, {500, 120});
  auto& text = score.add<pd::Text>("0", 90);
  text.outlineWidth = 4;
  auto& p = *e.service<pd::Presentation>();
  size_t most = 0;
  for (int i = 0; i < 40; ++i) {
    rect.anchorAt({0.5f, 0.5f}, {300.f + 6 * i, 320.f + 8 * i});
    text.setText(std::to_string(1000 + 137 * i));
    p.drawFrame();
    const auto use = p.cacheUse();
    ASSERT_LE(use.held, use.budget) << "frame " << i;
    most = std::max(most, use.held);
  }
  EXPECT_GT(most, p.cacheUse().budget / 2);  // the budget, not the run, was the limit
}

}  // namespace
