/*
 * Draws two dark bars and a faint shade over the board and ties them to the camera's zoom.
 * buildCloseUpFrame makes them once on their own canvas; CloseUpBars then places them from
 * CameraController's zoomAmount, keeping no state of its own.
 */
#include "scenes/close_up_frame.h"

#include "physics/camera_controller.h"
#include "platform/anim/animator.h"
#include "scenes/ui_kit.h"

namespace pegdrop {

namespace {

constexpr float kTopBar = 150, kBottomBar = 110;

/// Follows how far in the camera is, so the bars move with the zoom and never on their own.
class CloseUpBars : public pd::Component {
 public:
  pd::GameObject* top = nullptr;
  pd::GameObject* bottom = nullptr;
  pd::Image* shade = nullptr;

  void lateUpdate() override {
    CameraController* cam = CameraController::instance;
    // Without a camera the amount is 0, which leaves the bars outside the screen and the shade
    // clear.
    const float k = cam ? pd::ease(pd::Ease::InOutQuad, cam->zoomAmount()) : 0.f;
    // At half zoom the easing gives 0.5, so the top bar is 75 units out; at full zoom it rests on
    // the edge.
    if (top) top->setLocalPosition({0, kTopBar * (1 - k)});
    if (bottom) bottom->setLocalPosition({0, -kBottomBar * (1 - k)});
    if (shade) shade->color.a = 0.18f * k;
  }
};

pd::Image& bar(pd::GameObject& parent, const char* name, pd::Vec2 anchor, float height) {
  pd::GameObject& o = kit::element(parent, name, anchor, {0, height});
  auto* rect = o.get<pd::RectTransform>();
  rect->anchorMin = {0, anchor.y};
  rect->anchorMax = {1, anchor.y};
  // The pivot shares the anchor's edge, so position 0 means fully in view.
  rect->pivot = {0.5f, anchor.y};
  auto& img = o.add<pd::Image>();
  img.color = pd::Color{0, 0, 0.02f, 0.92f};
  img.raycastTarget = false;
  return img;
}

}  // namespace

void buildCloseUpFrame(pd::Engine& e) {
  // Under the match interface, over the board.
  pd::GameObject& canvas = kit::canvas(e, "CloseUpFrame", -1);
  pd::GameObject& shade = kit::filler(canvas, "shade");
  auto& shadeImage = shade.add<pd::Image>();
  shadeImage.color = pd::Color{0, 0, 0.05f, 0};
  shadeImage.raycastTarget = false;
  auto& bars = canvas.add<CloseUpBars>();
  bars.shade = &shadeImage;
  bars.top = &bar(canvas, "topBar", {0.5f, 1}, kTopBar).gameObject();
  bars.bottom = &bar(canvas, "bottomBar", {0.5f, 0}, kBottomBar).gameObject();
}

}  // namespace pegdrop
