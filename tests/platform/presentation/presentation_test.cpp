/*
 * Draws frames headless and checks them by the PNG files written, the pixels read back and the
 * number of frames drawn. DrawFixture gives each test a new engine and a scratch folder, and the
 * presentation has to be installed on that engine before a test asks for the service. A frame is
 * drawn either by running the engine or by calling drawFrame directly, after which readPixels
 * gives the picture. Colours are compared in the low 24 bits, red highest. The two fade tests
 * share the plain scenes that colourScene registers.
 */
#include <gtest/gtest.h>

#include <array>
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
  // A file shorter than 24 bytes fails the read and gives 0 x 0, as a wrong signature does.
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  // PNG stores its numbers high byte first, the width at byte 16 and the height at byte 20. A
  // width of 360 is stored as 00 00 01 68, which gives 0x01 << 8 | 0x68 = 256 + 104.
  auto be = [&](int i) { return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]; };
  return {be(16), be(20)};
}

struct DrawFixture : ::testing::Test {
  pd::Engine e;
  // The process id keeps test processes running at the same time out of each other's folder, which
  // TearDown deletes whole.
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
  // Every seventh pixel of the 230400 gives about 32900 samples. Alpha is masked off so that only
  // real colours count; a blank frame would have just one.
  for (size_t i = 0; i < px.argb.size(); i += 7) colours.insert(px.argb[i] & 0xffffff);
  EXPECT_GT(colours.size(), 50u);
  // The orange peg sits in the middle of the screen.
  uint32_t mid = px.at(180, 320);
  // The peg's 0xff8a1f has red 255 and blue 31; the limits of 144 and 96 leave room for its
  // shading.
  EXPECT_GT((mid >> 16) & 0xff, 0x90u);
  EXPECT_LT(mid & 0xff, 0x60u);
}

TEST_F(DrawFixture, DrawsOnlyWhenAShotIsDueAndReportsFilesItCannotWrite) {
  std::string timed = (dir / "at.png").string();
  install(540, 960, timed, 0.5);
  board();
  auto& p = *e.service<pd::Presentation>();
  // These frames end before the shot's half second, so nothing may be drawn yet.
  pdtest::runFrames(e, 10);
  EXPECT_EQ(p.framesDrawn(), 0);
  pdtest::runSeconds(e, 0.5);
  EXPECT_EQ(p.framesDrawn(), 1);
  EXPECT_TRUE(fs::exists(timed));

  (*e.automation().find("screenshot"))({(dir / "missing" / "x.png").string()});
  // The folder "missing" is never created, so the shot cannot be written; the failure has to be in
  // the log once this frame has run.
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
  // Samples lie five pixels to either side of the fill's edge at 170, so a smoothed edge cannot
  // decide the result.
  EXPECT_TRUE(white(75));
  EXPECT_TRUE(white(165));
  EXPECT_FALSE(white(175));
  EXPECT_FALSE(white(400));
  img.fillMethod = pd::FillMethod::Radial;
  img.fillAmount = 0.5f;  // the right half
  p.drawFrame();
  px = p.readPixels();
  // The bar's centre is x 270: the right half covers 400 and leaves 140 bare, the reverse of what
  // the horizontal quarter gave at both places.
  EXPECT_TRUE(white(400));
  EXPECT_FALSE(white(140));
}

// Scenes for the fade: a full screen of one colour over a background of another.
void colourScene(pd::Engine& e, const std::string& name, pd::Color fill, pd::Color background) {
  // The builder runs when the scene is loaded, after this call has returned, so it keeps the
  // colours by value.
  e.registerScene(name, [fill, background](pd::Engine& en) {
    auto& cam = en.create("Main Camera").add<pd::Camera>();
    // One colour at both ends and no vignette make the background flat, so the tests can tell the
    // colours mixed by a fade from those of the scene.
    cam.backgroundTop = cam.backgroundBottom = background;
    cam.vignette = false;
    auto& canvas = en.create("canvas");
    canvas.add<pd::Canvas>();
    auto& cover = en.create("cover", &canvas);
    cover.add<pd::RectTransform>().anchorAt({0, 0}, {4000, 4000});
    cover.add<pd::Image>().color = fill;
  });
}

// The scene that goes fades out over the next one, which comes out of its background colour; the
// fade is the picture only (the next scene is there from its first frame), and headless it is
// drawn only when a picture of it is taken.
TEST_F(DrawFixture, AScenesLastPictureFadesOutAndTheNextFadesInWithoutHoldingItBack) {
  pd::installPresentation(e, {.headless = true, .width = 90, .height = 160, .drawEveryFrame = true});
  colourScene(e, "Red", pd::Color::hex(0xff0000), pd::Color::hex(0x000000));
  colourScene(e, "Green", pd::Color::hex(0x00ff00), pd::Color::hex(0x0000ff));
  e.loadSceneNow("Red");
  // Gives the red scene time to finish its own fade-in, so that the picture is pure red before the
  // switch.
  pdtest::runSeconds(e, 0.5);
  auto centre = [&] {
    const uint32_t px = e.service<pd::Presentation>()->readPixels().at(45, 80);
    return std::array<int, 3>{int(px >> 16 & 0xff), int(px >> 8 & 0xff), int(px & 0xff)};
  };
  ASSERT_EQ(centre(), (std::array<int, 3>{255, 0, 0}));
  // Unlike loadSceneNow, this leaves the current scene one more frame, and that frame supplies the
  // picture that fades out.
  e.loadScene("Green");
  e.frame({}, pdtest::kFrame);  // the last frame of the red scene
  e.frame({}, pdtest::kFrame);
  ASSERT_EQ(e.sceneName(), "Green") << "the switch is not held back";
  EXPECT_GT(centre()[0], 240) << "the red scene is still seen in the green one's first frame";
  pdtest::runSeconds(e, pd::Presentation::kSceneFadeOutSeconds / 2);
  auto half = centre();
  // The limits are wide because only a clear mixture is required at half time, not a particular
  // fade curve.
  EXPECT_GT(half[0], 40) << "the red scene fades out";
  EXPECT_LT(half[0], 215);
  // The extra 0.02 s keeps rounding to whole frames from leaving a trace of red.
  pdtest::runSeconds(e, pd::Presentation::kSceneFadeOutSeconds / 2 + 0.02);
  auto gone = centre();
  EXPECT_EQ(gone[0], 0) << "the red scene is gone";
  EXPECT_GT(gone[2], 10) << "the green scene is still coming out of its blue background";
  pdtest::runSeconds(e, pd::Presentation::kSceneFadeSeconds);
  EXPECT_EQ(centre(), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(DrawFixture, HeadlessASceneSwitchDrawsItsFadeOnlyForAPictureOfIt) {
  struct Case {
    double shotAt;
    int drawnBySwitch;  // frames drawn up to the new scene's first
  };
  // The switch is asked for at about 0.5 s. A shot at 0.55 s falls within the fade, so the red
  // scene's last picture has to be drawn for it; at 5 s the fade is long over, and with no shot
  // nothing needs drawing.
  const Case table[] = {{0, 0}, {0.55, 1}, {5, 0}};
  for (const Case& c : table) {
    pd::Engine en;
    const std::string shot = c.shotAt > 0 ? (dir / "fade.png").string() : std::string();
    pd::installPresentation(en, {.headless = true, .width = 90, .height = 160, .screenshot = shot,
                                 .screenshotAt = c.shotAt});
    colourScene(en, "Red", pd::Color::hex(0xff0000), pd::Color::hex(0x000000));
    colourScene(en, "Green", pd::Color::hex(0x00ff00), pd::Color::hex(0x0000ff));
    en.loadSceneNow("Red");
    pdtest::runSeconds(en, 0.5);
    en.loadScene("Green");
    en.frame({}, pdtest::kFrame);
    EXPECT_EQ(en.service<pd::Presentation>()->framesDrawn(), c.drawnBySwitch) << c.shotAt;
  }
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
    // The panel goes from 300 x 320 to 534 x 632 and the score from 1000 to 6343, with no size or
    // text used twice, so no frame can reuse the panel or score picture of an earlier one.
    rect.anchorAt({0.5f, 0.5f}, {300.f + 6 * i, 320.f + 8 * i});
    text.setText(std::to_string(1000 + 137 * i));
    p.drawFrame();
    const auto use = p.cacheUse();
    // Checked after each frame, since a cache that overflowed and shrank again would pass a single
    // check at the end.
    ASSERT_LE(use.held, use.budget) << "frame " << i;
    most = std::max(most, use.held);
  }
  EXPECT_GT(most, p.cacheUse().budget / 2);  // the budget, not the run, was the limit
}

}  // namespace
