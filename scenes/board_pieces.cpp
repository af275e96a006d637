/*
 * Builds the board's objects from code and gives the small components that keep their drawings and
 * labels in step. The ball, the preview dots and the particle effects are templates, whose
 * functions fill in a root object when one is made; pegs, bumpers, cannon and baskets are created
 * directly in the scene. Each builder adds the shapes, sprites and tags, then gives the gameplay
 * component pointers to the parts it works with. Sizes, drawing orders and collision categories
 * come from shared constants, so the pieces fit each other, and the physical constants can be
 * written out as text.
 */
#include "scenes/board_pieces.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

#include "core/animation_states.h"
#include "core/particle_numbers.h"
#include "core/tags.h"
#include "physics/ball_controller.h"
#include "physics/basket.h"
#include "physics/bouncer.h"
#include "physics/cannon_controller.h"
#include "physics/final_prize_basket.h"
#include "physics/peg_controller.h"
#include "physics/trajectory_point.h"
#include "platform/anim/animator.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shapes.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "scenes/board_colors.h"
#include "scenes/ui_kit.h"
#include "ui/fast_destroy.h"
#include "ui/score_gfx_controller.h"
#include "ui/score_popup_motion.h"

namespace pegdrop {

using pd::Color;
using pd::Vec2;

namespace {

// Drawing order on the board: dots under pegs, the ball over everything it meets.
constexpr int kDotOrder = 1;
constexpr int kPegOrder = 2;
// The gaps between these numbers are taken: the main basket's parts use 3 to 5, the cannon's 6 to
// 9 and the ball's glow 7. A new layer has to fit around those.
constexpr int kBasketOrder = 3;
constexpr int kCannonOrder = 6;
constexpr int kBallOrder = 8;

// Preview dots overlap the board's shapes but never each other.
constexpr uint16_t kDotCategory = 0x0004;
// Each category is a single bit, so the two can be or-ed into one mask: 0x0002 | 0x0004 gives
// 0x0006.
constexpr uint16_t kBallCategory = 0x0002;
// The baskets' zones only catch balls (and hide the dots over them); touches with the board
// they sweep past would cost a report every step for nothing.
constexpr pd::CollisionFilter kCatchFilter{.mask = kBallCategory | kDotCategory};

constexpr Vec2 kCannonPosition{0, 4.5f};
constexpr float kFirePointDistance = 0.5f;
constexpr float kMainBasketY = -4.55f;
constexpr float kPrizeRowY = -4.6f;
constexpr std::array<int, 5> kPrizes{100, 250, 500, 250, 100};
// Five baskets of 1.1 span 5.5 of the 5.6 units between the side walls. A wider basket or a sixth
// prize would push the row past them.
constexpr float kPrizeBasketWidth = 1.1f;

constexpr Color kGoldRim = kit::kGold;
constexpr Color kTeal = board_colors::kBasket;

/// Holds a peg at the first frame of its intro until the intro plays, so the wave of pegs
/// grows out of an empty board.
class IntroPose : public pd::Component {
 public:
  // Looks for the animator on its own object and does nothing without one, which is why addPeg
  // adds the animator before this component.
  void onCreate() override {
    if (auto* a = gameObject().get<pd::Animator>()) a->pose(anim::kIntroDisplay, 0);
  }
};

/// Keeps an interface label over a point of the board, shown while its board object is.
class WorldLabel : public pd::Component {
 public:
  // Set by boardLabel only after the component has been added, so the callbacks here have to cope
  // with a null label.
  pd::GameObject* label = nullptr;
  // In world units, added to the owner's position as it is: the owner's rotation and scale neither
  // turn nor stretch it.
  Vec2 offset;
  // Places the label at once as well as showing it, so it does not sit at its old point until the
  // next lateUpdate.
  void onEnable() override {
    if (label) label->setActive(true);
    Place();
  }
  void onDisable() override {
    if (label) label->setActive(false);
  }
  void lateUpdate() override { Place(); }

 private:
  // Goes from world to screen to canvas units. With a scale factor of 2 and a canvas 960 high,
  // screen point (300, 400) becomes (150, 760): both coordinates are halved, then y is turned
  // over. Without a label, camera or canvas the label stays where it was.
  void Place() {
    pd::Camera* cam = pd::Camera::main(engine());
    pd::Canvas* canvas = label ? pd::canvasOf(*label) : nullptr;
    if (!cam || !canvas) return;
    const Vec2 screen = cam->worldToScreen(gameObject().position() + offset);
    const float k = canvas->scaleFactor();
    // Anchored at the canvas's bottom left; canvas units have y up.
    label->setLocalPosition({screen.x / k, canvas->size().y - screen.y / k});
  }
};

/// The basket's rim turns gold while the basket is bigger.
class BasketRim : public pd::Component {
 public:
  Basket* basket = nullptr;
  std::vector<pd::SpriteRenderer*> rims;
  Color normal = kTeal, bigger = kGoldRim;
  // Writes the colour every frame, so a colour set on these renderers from elsewhere does not
  // last. With no basket assigned the rims keep the normal colour.
  void update() override {
    const Color c = basket && basket->isBigger() ? bigger : normal;
    for (auto* r : rims) r->color = c;
  }
};

/// The basket's drawing eases to a new size instead of jumping with the basket's scale; the
/// catch zone and the lips follow the scale at once.
class BasketGrowth : public pd::Component {
 public:
  static constexpr float kSeconds = 0.45f;
  pd::GameObject* look = nullptr;
  // Takes the scale found at the start as the baseline, so only later changes are eased, not the
  // first size.
  void onStart() override { scale = gameObject().localScale().x; }
  // Watches the object's x scale and answers a change with an opposite scale on the drawing, which
  // then eases back to 1. Only x is read and the drawing is scaled evenly, so this relies on the
  // object being scaled evenly too.
  void lateUpdate() override {
    if (!look) return;
    const float now = gameObject().localScale().x;
    // The test for a positive scale keeps the division below from dividing by zero.
    if (now != scale && now > 0) {
      // Picks the local scale that leaves the drawn size unchanged at the moment of the switch.
      // From 0.6 to 0.9 the drawing starts at 1 * 0.6 / 0.9 = 0.667, and on the way back at 1.5.
      // Reading the drawing's current scale, rather than assuming 1, avoids a jump when a second
      // change arrives in the middle of an ease.
      from = look->localScale().x * scale / now;
      scale = now;
      t = 0;
    }
    if (t >= 1) return;
    t = std::min(1.f, t + engine().time().deltaTime() / kSeconds);
    // OutBack runs a little past its target before settling. Because t is clamped to 1, the last
    // step lands on a scale of exactly 1.
    const float k = from + (1 - from) * pd::ease(pd::Ease::OutBack, t);
    look->setLocalScale({k, k});
  }

 private:
  // The last scale seen, the drawing's scale when the current ease began, and the ease's progress
  // from 0 to 1. Progress starts at 1, meaning at rest.
  float scale = 1, from = 1, t = 1;
};

// Adds another renderer on every call, so one object can carry several layers, as a bumper does
// with its disc and ring. The returned reference lets the caller set the blend or keep a pointer.
pd::SpriteRenderer& sprite(pd::GameObject& o, pd::Sprite s, Vec2 size, Color c, int order) {
  auto& r = o.add<pd::SpriteRenderer>(s, size, c);
  r.sortOrder = order;
  return r;
}

/// The interface layer for labels that sit on the board, under the match interface; made once
/// per scene.
pd::GameObject& boardLabelCanvas(pd::Engine& e) {
  // The name is the key: any later label finds the same canvas by it, so no other object in the
  // scene may be called this.
  if (pd::GameObject* c = e.find("BoardLabels")) return *c;
  pd::GameObject& c = e.create("BoardLabels");
  c.add<pd::Canvas>().sortOrder = -1;
  return c;
}

// The label lives under the interface canvas, not under its owner; the WorldLabel added to the
// owner ties the two together. The text starts empty and is handed out through the out pointer,
// which may be null. The returned label object can take further widgets as children, as the
// basket's timer bar does.
pd::GameObject& boardLabel(pd::Engine& e, pd::GameObject& owner, const std::string& name, pd::Text** out,
                           Vec2 offset, float fontSize, Color color) {
  pd::GameObject& canvas = boardLabelCanvas(e);
  pd::GameObject& o = canvas.createChild(name);
  // The bottom-left anchor is the origin that WorldLabel::Place counts from; with another anchor
  // its positions would be off.
  o.add<pd::RectTransform>().anchorAt({0, 0}, {140, 40});
  pd::Text& t = o.add<pd::Text>("", fontSize);
  t.color = color;
  auto& follow = owner.add<WorldLabel>();
  follow.label = &t.gameObject();
  follow.offset = offset;
  if (out) *out = &t;
  return t.gameObject();
}

// Emits all its particles at time 0, then lets them slow down, shrink to 0.3 of their size and
// fade. The fade changes only the gradient's alpha. The system is returned so that a template can
// still narrow the arc or change the sprite.
pd::ParticleSystem& burst(pd::GameObject& root, int count, pd::Range speed, pd::Range life, pd::Range size,
                          Color a, Color b) {
  auto& ps = root.add<pd::ParticleSystem>();
  ps.duration = 0.1f;
  ps.bursts = {pd::Burst{0, count}};
  ps.speed = speed;
  ps.lifetime = life;
  ps.size = size;
  ps.startColor = a;
  ps.startColor2 = b;
  ps.colorOverLife = pd::Gradient({{Color{1, 1, 1, 1}, 0}, {Color{1, 1, 1, 0}, 1}});
  ps.sizeOverLife.keys = {{0, 1}, {1, 0.3f}};
  ps.drag = 1.5f;
  ps.blend = pd::BlendMode::Add;
  return ps;
}

}  // namespace

// --- the ball ---------------------------------------------------------------------------------

pd::Template ballTemplate() {
  return {"Ball", [](pd::GameObject& root) {
            root.setTag(tags::kBall);
            auto& rb = root.add<pd::RigidBody>(pd::BodyType::Dynamic);
            // Continuous collision keeps a fast ball from passing through thin shapes, such as the
            // 0.05 wide dividers, between two physics steps.
            rb.setContinuous(true);
            auto& shape = root.add<pd::CircleShape>(kBallRadius);
            shape.setMaterial(kBallMaterial);
            // The catch zones' mask admits this category; without it a ball would drop through the
            // baskets unnoticed.
            shape.setFilter({.category = kBallCategory});
            sprite(root, {pd::SpriteShape::Circle, pd::Finish::Shaded}, {2 * kBallRadius, 2 * kBallRadius},
                   Color::hex(0xe8eef8), kBallOrder);
            pd::GameObject& glow = root.createChild("glowGroup");
            sprite(glow, {pd::SpriteShape::Glow}, {0.6f, 0.6f}, kit::kGold.withAlpha(0.85f), kBallOrder - 1)
                .blend = pd::BlendMode::Add;
            root.add<BallController>().glowGroup = &glow;
          }};
}

// --- pegs and bumpers -------------------------------------------------------------------------

void addPeg(pd::GameObject& levelRoot, const PegSpec& layout) {
  // The number is the count of children before this one is added, with pegs and bumpers counted
  // together: after three pegs, a bumper is named Bouncer-3.
  pd::GameObject& peg = levelRoot.createChild(fmt::format("Peg-{}", levelRoot.children().size()));
  peg.setTag(tags::kPeg);
  peg.setLocalPosition({layout.x, layout.y});
  peg.setLocalRotation(layout.brick ? layout.angle : 0);
  // This one size drives the collision box, the sprite and the halo, so what the player sees
  // matches what the ball hits.
  const Vec2 size = layout.brick ? Vec2{kBrickLength, kBrickThickness} : Vec2{2 * kPegRadius, 2 * kPegRadius};
  // The two branches make different shape types, so both are cast to a reference to their common
  // base for the conditional to have one type.
  pd::Shape& shape = layout.brick ? static_cast<pd::Shape&>(peg.add<pd::BoxShape>(size))
                                  : static_cast<pd::Shape&>(peg.add<pd::CircleShape>(kPegRadius));
  shape.setMaterial(kPegMaterial);

  const board_colors::PegColors colors = board_colors::ofPeg(layout.kind);
  pd::Finish finish = pd::Finish::Shaded;
  if (layout.kind == PegTypes::SolidWood) finish = pd::Finish::Grain;
  if (layout.kind == PegTypes::SolidIron) finish = pd::Finish::Rivet;
  const pd::Sprite look{layout.brick ? pd::SpriteShape::Brick : pd::SpriteShape::Circle, finish};

  pd::GameObject& glow = peg.createChild("hitGlow");
  auto& halo = sprite(glow, {pd::SpriteShape::Glow}, size * 2.6f + Vec2{0.2f, 0.2f},
                      colors.lit.withAlpha(0.8f), kPegOrder - 1);
  halo.blend = pd::BlendMode::Add;

  auto& renderer = sprite(peg, look, size, colors.normal, kPegOrder);
  kit::animator(peg);
  auto& pc = peg.add<PegController>();
  pc.pegType = layout.kind;
  pc.normalImage = {look, colors.normal};
  pc.hitImage = {look, colors.lit};
  pc.myShape = &renderer;
  // A solid peg's controller gets no glow to drive, so its halo must be switched off here or it
  // would stay lit.
  pc.hitGlow = PegController::IsSolid(layout.kind) ? nullptr : &halo;
  if (PegController::IsSolid(layout.kind)) halo.setEnabled(false);
  peg.add<IntroPose>();
}

// Stacks three layers scaled from the radius. For a radius of 0.3 the dark disc is 0.48 across,
// the ring 0.6, level with the collision circle, and the glow behind them 1.02.
void addBouncer(pd::GameObject& levelRoot, const BouncerSpec& layout) {
  pd::GameObject& b = levelRoot.createChild(fmt::format("Bouncer-{}", levelRoot.children().size()));
  b.setTag(tags::kBouncer);
  b.setLocalPosition({layout.x, layout.y});
  b.add<pd::CircleShape>(layout.radius).setMaterial(kPegMaterial);
  const Vec2 d{2 * layout.radius, 2 * layout.radius};
  sprite(b, {pd::SpriteShape::Circle, pd::Finish::Shaded}, d * 0.8f, Color::hex(0x5a1840), kPegOrder);
  sprite(b, {pd::SpriteShape::Ring, pd::Finish::Shaded, 0.3f}, d, board_colors::kBumper, kPegOrder + 1);
  pd::GameObject& glow = b.createChild("glow");
  sprite(glow, {pd::SpriteShape::Glow}, d * 1.7f, board_colors::kBumper.withAlpha(0.35f), kPegOrder - 1)
      .blend = pd::BlendMode::Add;
  kit::animator(b);
  b.add<Bouncer>().bouncerReflectionPower = layout.power;
}

// --- the cannon and its preview ---------------------------------------------------------------

pd::GameObject& buildCannon(pd::Engine& e) {
  // A separate object beside the cannon rather than its child, so turning the barrel does not
  // swing the dots around with it.
  pd::GameObject& dots = e.create("trajectoryPointsParent");
  dots.setPosition(kCannonPosition);

  pd::GameObject& cannon = e.create("Cannon");
  cannon.setPosition(kCannonPosition);
  // The parts below are laid out along local +x, which this turn points straight down; the fire
  // point then stands at (0, 4).
  cannon.setRotation(-90);
  pd::GameObject& barrel = cannon.createChild("barrel");
  // At 0.62 long the barrel runs from -0.09 to 0.53. The muzzle ring, 0.43 to 0.53, ends flush
  // with it and the fire point at 0.5 lies just inside, so a change of length has to move all
  // three.
  barrel.setLocalPosition({0.22f, 0});
  sprite(barrel, {pd::SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.5f}, {0.62f, 0.26f},
         Color::hex(0x9aa9c9), kCannonOrder);
  pd::GameObject& muzzleRing = cannon.createChild("muzzle");
  muzzleRing.setLocalPosition({0.48f, 0});
  sprite(muzzleRing, {pd::SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.4f}, {0.1f, 0.32f}, kGoldRim,
         kCannonOrder + 1);
  pd::GameObject& base = cannon.createChild("base");
  sprite(base, {pd::SpriteShape::Circle, pd::Finish::Shaded}, {0.5f, 0.5f}, Color::hex(0x2f6bff),
         kCannonOrder + 2);
  pd::GameObject& cap = base.createChild("cap");
  sprite(cap, {pd::SpriteShape::Circle, pd::Finish::Shaded}, {0.2f, 0.2f}, kGoldRim, kCannonOrder + 3);
  pd::GameObject& firePoint = cannon.createChild("firePoint");
  firePoint.setLocalPosition({kFirePointDistance, 0});

  auto& cc = cannon.add<CannonController>();
  cc.firePoint = &firePoint;
  cc.trajectoryPointsParent = &dots;
  cc.projectile = ballTemplate();
  cc.helperGradient = pd::Gradient({{Color::hex(0xffffff, 0.95f), 0},
                                    {Color::hex(0x8fd3ff, 0.7f), 0.5f},
                                    {Color::hex(0x3d8bff, 0.0f), 1}});
  cc.pointTemplate = {"TrajectoryPoint", [](pd::GameObject& root) {
                        sprite(root, {pd::SpriteShape::Circle}, {0.075f, 0.075f}, Color{}, kDotOrder);
                        auto& zone = root.add<pd::CircleShape>(0.04f);
                        // As a trigger the dot reports overlaps without pushing anything, so the
                        // preview cannot deflect a ball.
                        zone.setTrigger(true);
                        // The mask comes to 0xFFFB: every category but the dots' own.
                        zone.setFilter({.category = kDotCategory, .mask = uint16_t(0xFFFF & ~kDotCategory)});
                        root.add<TrajectoryPoint>();
                      }};
  return cannon;
}

// --- baskets ----------------------------------------------------------------------------------

pd::GameObject& buildMainBasket(pd::Engine& e) {
  // Drawn and shaped at scale 1; the basket runs at 0.6 (0.9 while bigger).
  constexpr float kWidth = 1.9f, kDepth = 0.55f, kLip = 0.09f;
  pd::GameObject& basket = e.create("mainBasket");
  basket.setPosition({0, kMainBasketY});
  // What is drawn sits under one object, so the bigger basket can ease its drawing to size.
  pd::GameObject& look = basket.createChild("look");
  basket.add<BasketGrowth>().look = &look;
  pd::GameObject& bowl = look.createChild("bowl");
  // Lowered by half its depth so that the bowl's top edge lies at y 0, level with the lips'
  // centres.
  bowl.setLocalPosition({0, -kDepth * 0.5f});
  sprite(bowl, {pd::SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.6f}, {kWidth, kDepth},
         Color::hex(0x147f74), kBasketOrder);
  pd::GameObject& inner = bowl.createChild("inner");
  // Raised by 0.06, the dark inside leaves 0.01 of the bowl showing at the top, 0.13 at the bottom
  // and 0.11 at each side, which reads as a thick base.
  inner.setLocalPosition({0, 0.06f});
  sprite(inner, {pd::SpriteShape::RoundedRect, pd::Finish::Flat, 0.25f, 0.6f},
         {kWidth - 0.22f, kDepth - 0.14f}, Color::hex(0x0b3f45), kBasketOrder + 1);

  auto& rimLook = basket.add<BasketRim>();
  for (float side : {-1.f, 1.f}) {
    pd::GameObject& lip = basket.createChild(side < 0 ? "leftLip" : "rightLip");
    // The lip's centre is at 0.95 - 0.09 = 0.86, so its outer edge meets the bowl's edge at 0.95.
    // Its collision circle hangs on the basket and its drawing on the eased object, at the same
    // local position, so they coincide whenever no ease is running.
    lip.setLocalPosition({side * (kWidth * 0.5f - kLip), 0});
    lip.add<pd::CircleShape>(kLip).setMaterial(kPegMaterial);
    pd::GameObject& lipLook = look.createChild(side < 0 ? "leftLipLook" : "rightLipLook");
    lipLook.setLocalPosition(lip.localPosition());
    rimLook.rims.push_back(&sprite(lipLook, {pd::SpriteShape::Circle, pd::Finish::Shaded},
                                   {2 * kLip, 2 * kLip}, kTeal, kBasketOrder + 2));
  }
  pd::GameObject& rim = look.createChild("rim");
  rimLook.rims.push_back(
      &sprite(rim, {pd::SpriteShape::Rect}, {kWidth - 2 * kLip, 0.05f}, kTeal, kBasketOrder + 2));

  // The catch zone fills the bowl between the lips, so a ball that drops inside is caught.
  pd::GameObject& zone = basket.createChild("catchZone");
  zone.setTag(tags::kBasket);
  zone.setLocalPosition({0, -kDepth * 0.5f});
  // 1.9 - 0.36 = 1.54 wide, or 0.77 to each side, which is exactly where the lips' inner edges
  // are. Changing the lip size moves both together.
  auto& catchShape = zone.add<pd::BoxShape>(Vec2{kWidth - 4 * kLip, kDepth});
  catchShape.setTrigger(true);
  catchShape.setFilter(kCatchFilter);

  auto& b = basket.add<Basket>();
  rimLook.basket = &b;
  // An otherwise empty object that serves as a switch: activating or deactivating it shows or
  // hides the count and its bar through the WorldLabel.
  pd::GameObject& timer = basket.createChild("timerGroup");
  // The 0.24 is in world units and does not grow with the basket. The bowl reaches 0.33 down at
  // scale 0.6 and 0.495 at 0.9, so the label's centre is inside it at both sizes.
  pd::GameObject& label = boardLabel(e, timer, "timerUI", &b.timerUI, {0, -0.24f}, 24, pd::Color{1, 1, 1, 1});
  // The bar of time left runs under the count, inside the bowl.
  kit::image(label, "timerBarBack", Color::hex(0x0b3f45), {0.5f, 0}, {84, 6}, {0, 6}).raycastTarget = false;
  // Has the same place and size as the backing image, so the backing shows wherever the bar is not
  // filled.
  pd::Image& bar = kit::image(label, "timerBarUI", kGoldRim, {0.5f, 0}, {84, 6}, {0, 6});
  bar.fillMethod = pd::FillMethod::Horizontal;
  bar.raycastTarget = false;
  b.timerBarUI = &bar;
  b.timerGroup = &timer;
  return basket;
}

pd::GameObject& buildPrizeBaskets(pd::Engine& e) {
  pd::GameObject& group = e.create("finalPrizeBasketsGroup");
  group.setPosition({0, kPrizeRowY});
  // Centres the row on x 0: -1.1 * 4 * 0.5 = -2.2, which puts the baskets at -2.2, -1.1, 0, 1.1
  // and 2.2.
  const float first = -kPrizeBasketWidth * (kPrizes.size() - 1) * 0.5f;
  for (size_t i = 0; i < kPrizes.size(); ++i) {
    const float x = first + kPrizeBasketWidth * float(i);
    pd::GameObject& pb = group.createChild(fmt::format("finalPrizeBaskets[{}]", i));
    pb.setLocalPosition({x, 0});
    // Picks the gold look by value, so this number has to change along with the top prize in the
    // table.
    const bool best = kPrizes[i] == 500;
    sprite(pb, {pd::SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.3f},
           {kPrizeBasketWidth - 0.08f, 0.62f}, best ? Color::hex(0x8a5a00) : Color::hex(0x147f74),
           kBasketOrder);
    pd::GameObject& top = pb.createChild("rim");
    top.setLocalPosition({0, 0.31f});
    sprite(top, {pd::SpriteShape::Rect}, {kPrizeBasketWidth - 0.08f, 0.05f}, kGoldRim, kBasketOrder + 1);
    pd::GameObject& zone = pb.createChild("zone");
    zone.setTag(tags::kFinalPrizeBasket);
    // The zone ends 0.47 from the basket's centre, while the divider's face is at 0.525, so a zone
    // never reaches into the neighbouring slot.
    auto& prizeShape = zone.add<pd::BoxShape>(Vec2{kPrizeBasketWidth - 0.16f, 0.5f});
    prizeShape.setTrigger(true);
    prizeShape.setFilter(kCatchFilter);
    auto& prize = pb.add<FinalPrizeBasket>();
    prize.basketPrize = kPrizes[i];
    boardLabel(e, pb, fmt::format("basketPrizeUI[{}]", i), &prize.basketPrizeUI, {0, 0}, 26, kGoldRim);
  }
  // Dividers between the baskets, so a ball settles into one of them.
  for (size_t i = 0; i <= kPrizes.size(); ++i) {
    // One divider more than there are baskets, each half a width to the left of its basket: from
    // -2.75 to 2.75, just inside the walls at 2.8. They are solid, not triggers, and stand 0.04
    // higher than the baskets' bodies.
    const float x = first + kPrizeBasketWidth * (float(i) - 0.5f);
    pd::GameObject& wall = group.createChild(fmt::format("divider{}", i));
    wall.setLocalPosition({x, 0});
    wall.add<pd::BoxShape>(Vec2{0.05f, 0.7f});
    sprite(wall, {pd::SpriteShape::Rect}, {0.05f, 0.7f}, kGoldRim.withAlpha(0.8f), kBasketOrder + 1);
  }
  return group;
}

// --- particle effects ----------------------------------------------------------------------------

std::vector<pd::Template> particleTemplates() {
  // Slots are filled by particle number, not by order of appearance; a number added to the list
  // needs its own assignment here, or its template stays empty.
  std::vector<pd::Template> t(particle::kCount);
  t[particle::kPegSparks] = {
      "PegSparks", [](pd::GameObject& root) {
        burst(root, 10, {1.2f, 2.8f}, {0.25f, 0.5f}, {0.05f, 0.09f}, Color{1, 1, 1, 1}, Color{1, 1, 1, 1});
        root.add<FastDestroy>();
      }};
  t[particle::kPrizeBurst] = {
      "PrizeBurst", [](pd::GameObject& root) {
        auto& ps = burst(root, 26, {2.f, 4.5f}, {0.5f, 0.9f}, {0.07f, 0.13f}, kGoldRim, Color::hex(0xfff1b8));
        // A fan of 120 degrees centred on straight up, so the stars fly out of the basket rather
        // than into it. The catch burst below opens to 140 degrees.
        ps.arcFrom = 30;
        ps.arcTo = 150;
        ps.sprite = pd::Sprite{pd::SpriteShape::Star};
        root.add<FastDestroy>();
      }};
  t[particle::kCatchBurst] = {
      "CatchBurst", [](pd::GameObject& root) {
        auto& ps = burst(root, 18, {1.5f, 3.5f}, {0.35f, 0.7f}, {0.06f, 0.11f}, kTeal, Color{1, 1, 1, 1});
        ps.arcFrom = 20;
        ps.arcTo = 160;
        root.add<FastDestroy>();
      }};
  return t;
}

pd::Template scoreGfxTemplate() {
  return {"ScoreGfx", [](pd::GameObject& root) {
            // The smallest pop-up (a 10-point hit, scaled to 0.2) has digits some 22 pixels tall on
            // a phone's 960; a 2000-point one five times that.
            auto& ps = root.add<pd::ParticleSystem>();
            // The object is made without its digits, as the text gets only a height here, so the
            // system must wait to be started.
            ps.playOnStart = false;
            // In local space the digits move and scale along with the root, which the pop-up's
            // motion and its score-dependent scale depend on.
            ps.space = pd::SimulationSpace::Local;
            ps.duration = 0.1f;
            ps.bursts = {pd::Burst{0, 1}};
            ps.lifetime = {1.15f, 1.25f};
            // The digits hold together for most of their life, then burst apart as they fade.
            ps.speed = {0.3f, 0.9f};
            ps.gravity = {0, 0};
            // Speed, size and fade share the key at 0.7 and have to move together. With lives of
            // 1.15 to 1.25 s, the digits stay still for about 0.8 to 0.88 s.
            ps.speedOverLife.keys = {{0, 0}, {0.7f, 0}, {1, 1, pd::Ease::InQuad}};
            ps.sizeOverLife.keys = {{0, 1}, {0.7f, 1}, {1, 0.4f}};
            ps.startColor = kGoldRim;
            ps.startColor2 = Color::hex(0xfff1b8);
            ps.colorOverLife =
                pd::Gradient({{Color{1, 1, 1, 1}, 0}, {Color{1, 1, 1, 1}, 0.7f}, {Color{1, 1, 1, 0}, 1}});
            // Above every order used on the board, the highest of which is 9.
            ps.sortOrder = 20;
            ps.outlineColor = Color::hex(0x1a0e00, 0.8f);
            ps.outlineWidth = 1.2f;
            auto& text = root.add<pd::ParticleText>();
            text.height = 1.8f;
            auto& gfx = root.add<ScoreGfxController>();
            gfx.partSystem = &ps;
            gfx.runtimeParticleText = &text;
            auto& motion = root.add<ScorePopupMotion>();
            motion.ceiling = kHudBottomY;
            motion.viewHalfHeight = kViewHalfHeight;
            motion.sideLimit = kWallX;
            root.add<FastDestroy>();
          }};
}

// The names, their order and the number formatting are all part of the result, so editing any of
// them changes the identity even when no constant did. A new physical constant counts only once it
// is added here.
std::string BoardConstantsText() {
  std::string out = fmt::format(
      "ballRadius={}\nballBounciness={}\nballFriction={}\npegBounciness={}\npegFriction={}\n"
      "cannon={},{}\nfirePointDistance={}\nmainBasketY={}\nprizeRowY={}\nprizeBasketWidth={}\nwallX={}\n",
      kBallRadius, kBallMaterial.bounciness, kBallMaterial.friction, kPegMaterial.bounciness,
      kPegMaterial.friction, kCannonPosition.x, kCannonPosition.y, kFirePointDistance, kMainBasketY,
      kPrizeRowY, kPrizeBasketWidth, kWallX);
  // One line per prize in row order, so swapping two different prizes also changes the text.
  for (int prize : kPrizes) out += fmt::format("prize={}\n", prize);
  return out;
}

}  // namespace pegdrop
