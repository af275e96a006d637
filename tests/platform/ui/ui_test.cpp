#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "common/frames.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/raycast.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/widgets.h"

namespace {

using pd::InputEvent;
using K = pd::InputEvent::Kind;

// A 540 x 960 canvas; elements are placed by their centre in canvas units (y up).
struct UiFixture : ::testing::Test {
  pd::Engine e;
  pd::GameObject* root = nullptr;
  int clicks = 0;
  pd::Component* handler = nullptr;

  void SetUp() override {
    root = &e.create("canvas");
    root->add<pd::Canvas>();
    auto& h = e.create("handlers");
    handler = &h.add<pd::Component>();
    handler->method("ClickOnPlay", [this] { ++clicks; });
  }
  pd::GameObject& element(const std::string& name, pd::Vec2 centre, pd::Vec2 size,
                          pd::GameObject* parent = nullptr) {
    auto& o = e.create(name, parent ? parent : root);
    o.add<pd::RectTransform>().anchorAt({0, 0}, size);
    o.setLocalPosition(centre);
    return o;
  }
  pd::Button& button(const std::string& name, pd::Vec2 centre, pd::Vec2 size,
                     pd::GameObject* parent = nullptr) {
    auto& o = element(name, centre, size, parent);
    o.add<pd::Image>();
    auto& b = o.add<pd::Button>();
    b.bind(*handler, "ClickOnPlay");
    return b;
  }
  void frame(std::vector<InputEvent> ev) { e.frame(ev, pdtest::kFrame); }
};

TEST_F(UiFixture, RaycastListsTopmostFirstAndSkipsGroupsThatDoNotBlock) {
  auto& back = button("back", {270, 480}, {200, 100});
  auto& front = button("front", {270, 480}, {100, 50});
  front.gameObject().add<pd::Text>("Play");  // texts are not hit by default
  // Screen (270, 480) is canvas (270, 480): both buttons are under it.
  auto hits = pd::raycastUi(e, {270, 480});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].object, &front.gameObject());
  EXPECT_EQ(hits[1].object, &back.gameObject());

  // A panel drawn over both, without a button, is hit first but is no button.
  auto& panel = element("panel", {270, 480}, {540, 960});
  panel.add<pd::Image>();
  hits = pd::raycastUi(e, {270, 480});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object, &panel);
  EXPECT_TRUE(pd::pointerOverButton(e, {270, 480}));

  // Once the panel's group stops blocking, only the buttons are hit; once the buttons' parent
  // stops blocking too, nothing is.
  panel.add<pd::CanvasGroup>().blocksRaycasts = false;
  EXPECT_EQ(pd::raycastUi(e, {270, 480}).front().object, &front.gameObject());
  root->add<pd::CanvasGroup>().blocksRaycasts = false;
  EXPECT_TRUE(pd::raycastUi(e, {270, 480}).empty());
  EXPECT_FALSE(pd::pointerOverButton(e, {270, 480}));
}

TEST_F(UiFixture, AVeiledPanelTakesEveryPressAndHidesThePanelBelowIt) {
  auto& hud = button("hud", {60, 900}, {80, 80});
  auto& settings = element("settings", {270, 480}, {300, 300});
  settings.add<pd::Image>();
  settings.add<pd::Veil>();
  auto& close = button("close", {150, 70}, {120, 60}, &settings);  // at canvas (270, 400)
  const pd::Vec2 hudAt{60, 60}, closeAt{270, 560};  // screen pixels, y down

  // Far outside the panel, the veil is hit and nothing under it: the button below is out of reach.
  auto hits = pd::raycastUi(e, hudAt);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].object, &settings);
  EXPECT_FALSE(pd::pointerOverButton(e, hudAt));
  EXPECT_EQ(pd::locateButton(e, "ClickOnPlay", 0), pd::screenRect(close.gameObject()).center());
  EXPECT_FALSE(pd::locateButton(e, "ClickOnPlay", 1));
  EXPECT_TRUE(pd::pointerOverButton(e, closeAt));
  frame({InputEvent::at(K::TouchDown, hudAt)});
  frame({InputEvent::at(K::TouchUp, hudAt)});
  EXPECT_EQ(clicks, 0);

  // A second veiled panel over the first is the one drawn, and the first one's button is
  // out of reach too; closing it brings the first back.
  auto& quit = element("quit", {270, 480}, {200, 200});
  quit.add<pd::Veil>();
  EXPECT_EQ(pd::topVeiledObject(e), &quit);
  EXPECT_FALSE(pd::pointerOverButton(e, closeAt));
  quit.setActive(false);
  EXPECT_EQ(pd::topVeiledObject(e), &settings);

  settings.setActive(false);
  EXPECT_EQ(pd::topVeiledObject(e), nullptr);
  EXPECT_EQ(pd::locateButton(e, "ClickOnPlay", 0), pd::screenRect(hud.gameObject()).center());
  frame({InputEvent::at(K::TouchDown, hudAt)});
  frame({InputEvent::at(K::TouchUp, hudAt)});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, TheBackKeyPressesTheOpenPanelsBackButtonElseTheScreens) {
  int quits = 0, closes = 0;
  handler->method("ClickOnQuit", [&] { ++quits; });
  handler->method("ClickOnClose", [&] { ++closes; });
  auto back = [&] { frame({InputEvent{K::Key, 0, {}, pd::kBackKey}}); };
  auto& quit = button("quit", {60, 900}, {80, 80});
  quit.bind(*handler, "ClickOnQuit");
  quit.back = true;
  back();
  EXPECT_EQ(quits, 1) << "no panel: the screen's back button";

  auto& panel = element("panel", {270, 480}, {300, 300});
  panel.add<pd::Veil>();
  back();
  EXPECT_EQ(quits, 1) << "a panel without a back button keeps the key";
  auto& close = button("close", {150, 70}, {120, 60}, &panel);
  close.bind(*handler, "ClickOnClose");
  close.back = true;
  back();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(quits, 1);
}

TEST_F(UiFixture, AMousePressInTheFrameATouchEndsIsNotLost) {
  button("play", {270, 480}, {200, 100});
  frame({InputEvent::at(K::TouchDown, {20, 20})});
  frame({InputEvent::at(K::TouchUp, {20, 20}), InputEvent::at(K::MouseDown, {270, 480})});
  frame({InputEvent::at(K::MouseUp, {270, 480})});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, LayoutFollowsAnchorsScaleAndScreenSize) {
  // Twice the reference resolution: every canvas unit is two pixels.
  e.provide(std::make_unique<pd::Screen>(pd::Screen{1080, 1920}));
  auto& bar = element("bar", {0, -20}, {0, 40});
  auto& rt = *bar.get<pd::RectTransform>();
  rt.anchorMin = {0, 1};
  rt.anchorMax = {1, 1};  // a strip along the top, 40 units high, 20 below the edge
  pd::Rect r = pd::screenRect(bar);
  EXPECT_FLOAT_EQ(r.min.x, 0);
  EXPECT_FLOAT_EQ(r.max.x, 1080);
  EXPECT_FLOAT_EQ(r.min.y, 0);
  EXPECT_FLOAT_EQ(r.max.y, 80);
  // A child at half scale shrinks about its pivot, its own children with it.
  auto& child = element("child", {270, 20}, {100, 40}, &bar);
  child.setLocalScale({0.5f, 0.5f});
  r = pd::screenRect(child);
  EXPECT_FLOAT_EQ(r.size().x, 100);
  EXPECT_FLOAT_EQ(r.center().x, 540);
  EXPECT_FLOAT_EQ(r.center().y, 40);
}

// A letterboxed canvas keeps its 540 x 960 frame, centred, whatever the window's shape; the
// raycast finds its elements where they are drawn.
TEST_F(UiFixture, LetterboxedCanvasLaysOutInItsCentredFrame) {
  root->get<pd::Canvas>()->letterbox = true;
  auto& corner = button("corner", {0, 0}, {60, 60});
  corner.gameObject().get<pd::RectTransform>()->anchorAt({1, 1}, {60, 60});
  corner.gameObject().setLocalPosition({-30, -30});  // the frame's top-right corner
  struct Shape {
    int w, h;
    pd::Rect corner;
  } shapes[] = {
      {960, 540, {{598.125f, 0}, {631.875f, 33.75f}}},  // frame 303.75 x 540 from x 328.125
      {600, 800, {{525.f - 50, 0}, {525, 50}}},         // frame 450 x 800 from x 75
      {540, 960, {{480, 0}, {540, 60}}},
      {540, 1200, {{480, 120}, {540, 180}}},  // frame 540 x 960 from y 120
  };
  for (const Shape& s : shapes) {
    e.provide(std::make_unique<pd::Screen>(pd::Screen{s.w, s.h}));
    const pd::Rect r = pd::screenRect(corner.gameObject());
    EXPECT_NEAR(r.min.x, s.corner.min.x, 0.01f) << s.w << "x" << s.h;
    EXPECT_NEAR(r.min.y, s.corner.min.y, 0.01f) << s.w << "x" << s.h;
    EXPECT_NEAR(r.max.x, s.corner.max.x, 0.01f) << s.w << "x" << s.h;
    EXPECT_NEAR(r.max.y, s.corner.max.y, 0.01f) << s.w << "x" << s.h;
    auto hits = pd::raycastUi(e, r.center());
    ASSERT_FALSE(hits.empty()) << s.w << "x" << s.h;
    EXPECT_EQ(hits[0].object, &corner.gameObject());
    EXPECT_TRUE(pd::raycastUi(e, {r.max.x + 2, r.center().y}).empty()) << "nothing right of the frame";
  }
}

TEST_F(UiFixture, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
  auto& b = button("play", {270, 480}, {200, 100});
  const pd::Vec2 in{270, 480}, out{10, 10};
  frame({{K::TouchDown, 0, in}});
  EXPECT_TRUE(b.pressed());
  frame({{K::TouchUp, 0, in}});
  EXPECT_EQ(clicks, 1);

  frame({{K::TouchDown, 0, in}});
  frame({{K::TouchUp, 0, out}});  // released elsewhere
  frame({{K::MouseDown, 0, out}});
  frame({{K::MouseUp, 0, in}});  // pressed elsewhere
  EXPECT_EQ(clicks, 1);

  frame({{K::MouseDown, 0, in}});
  frame({{K::MouseUp, 0, in}});
  EXPECT_EQ(clicks, 2);

  b.gameObject().add<pd::CanvasGroup>().interactable = false;
  frame({{K::TouchDown, 0, in}});
  frame({{K::TouchUp, 0, in}});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, ScriptClickFindsTheKthActiveButtonByHandler) {
  button("a", {100, 100}, {50, 50});
  auto& second = button("b", {300, 700}, {50, 50});
  ASSERT_TRUE(e.automation().locateButton);
  auto at = e.automation().locateButton("ClickOnPlay", 1);
  ASSERT_TRUE(at);
  EXPECT_FLOAT_EQ(at->x, 300);
  EXPECT_FLOAT_EQ(at->y, 960 - 700);
  auto& group = second.gameObject().add<pd::CanvasGroup>();
  group.blocksRaycasts = false;
  EXPECT_FALSE(e.automation().locateButton("ClickOnPlay", 1)) << "a touch cannot reach it";
  group.blocksRaycasts = true;
  second.gameObject().setActive(false);
  EXPECT_FALSE(e.automation().locateButton("ClickOnPlay", 1));
  EXPECT_FALSE(e.automation().locateButton("ClickOnQuit", 0));
  for (int k : {-1, INT_MIN}) EXPECT_FALSE(e.automation().locateButton("ClickOnPlay", k)) << k;
}

TEST_F(UiFixture, SliderMapsAPressAndDragToItsValue) {
  // 240 wide, 40 high: the handle travels 200 pixels, from x 170 to 370.
  auto& o = element("music", {270, 480}, {240, 40});
  auto& s = o.add<pd::Slider>();
  std::vector<float> seen;
  s.onValueChanged = [&](float v) { seen.push_back(v); };
  const float y = 480;
  frame({{K::TouchDown, 0, {220, y}}});
  EXPECT_FLOAT_EQ(s.value(), 0.25f);
  frame({{K::TouchMove, 0, {320, y}}});
  EXPECT_FLOAT_EQ(s.value(), 0.75f);
  frame({{K::TouchMove, 0, {900, 30}}});  // beyond the end, and off the slider: still dragging
  EXPECT_FLOAT_EQ(s.value(), 1);
  frame({{K::TouchMove, 0, {900, 30}}});  // no change, no call
  frame({{K::TouchUp, 0, {900, 30}}});
  frame({{K::TouchDown, 0, {10, 10}}});  // a press elsewhere leaves it alone
  frame({{K::TouchMove, 0, {170, y}}});
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1}));
}

TEST(ImageFill, ClampsAndCoversTheRightShare) {
  pd::Image img;
  struct Case {
    pd::FillMethod method;
    bool fromEnd;
    float amount;
    pd::Vec2 uv;
    bool filled;
  };
  using F = pd::FillMethod;
  const Case cases[] = {
      {F::Horizontal, false, 0.3f, {0.29f, 0.5f}, true}, {F::Horizontal, false, 0.3f, {0.31f, 0.5f}, false},
      {F::Horizontal, true, 0.3f, {0.75f, 0.5f}, true},  {F::Horizontal, true, 0.3f, {0.6f, 0.5f}, false},
      {F::Horizontal, false, 1.7f, {0.99f, 0.5f}, true}, {F::Horizontal, false, -0.5f, {0.01f, 0.5f}, false},
      {F::Vertical, false, 0.5f, {0.5f, 0.4f}, true},    {F::Vertical, false, 0.5f, {0.5f, 0.6f}, false},
      {F::Radial, false, 0.25f, {0.9f, 0.6f}, true},   // a little above three o'clock
      {F::Radial, false, 0.25f, {0.9f, 0.4f}, false},  // a little below it
      {F::Radial, false, 0.25f, {0.1f, 0.9f}, false},  // the top left comes last clockwise ...
      {F::Radial, true, 0.25f, {0.1f, 0.9f}, true},    // ... and first counter-clockwise
      {F::Radial, false, 0.0f, {0.6f, 0.9f}, false},     {F::Radial, false, 1.0f, {0.4f, 0.9f}, true},
  };
  for (const Case& c : cases) {
    img.fillMethod = c.method;
    img.fillFromEnd = c.fromEnd;
    img.fillAmount = c.amount;
    EXPECT_EQ(img.filledAt(c.uv), c.filled)
        << int(c.method) << " " << c.fromEnd << " " << c.amount << " at " << c.uv.x << "," << c.uv.y;
  }
  img.fillAmount = 1.7f;
  EXPECT_FLOAT_EQ(img.fill(), 1);
}

// A press is handled once, by the scene it lands in. The scene that goes takes its input up to its
// last frame and the next scene from its first (while the old picture still fades out), so a
// button of the new scene never clicks for a press made on the old one.
TEST(UiAcrossScenes, APressIsHandledOnceByTheSceneItLandsIn) {
  struct Case {
    const char* what;
    std::vector<std::vector<InputEvent>> frames;  // the scene switches at the end of frame 2
    int clicksOld, clicksNew;
  };
  const InputEvent down = InputEvent::at(K::MouseDown, {270, 480}), up = InputEvent::at(K::MouseUp, {270, 480});
  const Case table[] = {
      {"pressed and released before the switch", {{down}, {up}, {}}, 1, 0},
      {"pressed in the last frame, released in the new scene", {{}, {down}, {up}}, 0, 0},
      {"a tap within the last frame", {{}, {down, up}, {}, {}}, 0, 0},
      {"held across the switch", {{down}, {}, {up}}, 0, 0},
      {"pressed and released in the new scene's first frames", {{}, {}, {down}, {up}}, 0, 1},
      {"a tap within the new scene's first frame", {{}, {}, {down, up}, {}}, 0, 1},
  };
  for (const Case& c : table) {
    pd::Engine e;
    std::map<std::string, int> clicks;
    for (const char* name : {"Old", "New"})
      e.registerScene(name, [&clicks, name](pd::Engine& en) {
        auto& canvas = en.create("canvas");
        canvas.add<pd::Canvas>();
        auto& handler = en.create("handler").add<pd::Component>();
        handler.method("ClickOnPlay", [&clicks, name] { ++clicks[name]; });
        auto& b = en.create("button", &canvas);
        b.add<pd::RectTransform>().anchorAt({0, 0}, {200, 100});
        b.setLocalPosition({270, 480});
        b.add<pd::Image>();
        b.add<pd::Button>().bind(handler, "ClickOnPlay");
      });
    e.loadSceneNow("Old");
    for (size_t f = 0; f < c.frames.size(); ++f) {
      if (f == 1) e.loadScene("New");
      e.frame(c.frames[f], pdtest::kFrame);
    }
    ASSERT_EQ(e.sceneName(), "New");
    EXPECT_EQ(clicks["Old"], c.clicksOld) << c.what;
    EXPECT_EQ(clicks["New"], c.clicksNew) << c.what;
  }
}

}  // namespace
