/*
 * Builds the booster buttons, the bar's slots and the display of the blast and of double score,
 * and hands the controllers pointers to what they drive. buildBoosterBar stores one template per
 * booster kind and makes the sockets; a button made from a template gets its face, icon and used
 * mark from buildButton. Small components then watch the state: BoosterSlotLook finds the button
 * in its slot and styles the socket by isActivated and isConsumed, UnlockWordLook reads the same
 * flags, and DoubleScoreLook follows its group being switched on and off. buildBoosterEffects
 * reads gm.scoreUI, so the match interface has to be built before it.
 */
#include "scenes/booster_bar.h"

#include <fmt/format.h>

#include <cmath>

#include "boosters/booster_button_controller.h"
#include "boosters/boosters_controller.h"
#include "core/animation_states.h"
#include "match/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/named_methods.h"
#include "platform/render/sprite.h"
#include "scenes/board_colors.h"
#include "scenes/ui_kit.h"

namespace pegdrop {

using pd::Color;
using pd::Vec2;

namespace {

constexpr float kSize = BoostersController::kButtonSize;
constexpr Color kSlotBack = Color::hex(0x1a2450, 0.9f);
constexpr Color kBonusGreen = board_colors::ofPeg(PegTypes::BonusBooster).normal;
constexpr Color kHotPink = Color::hex(0xff4fa3);

// Centres the shape on its parent, moved by offset. It gives up raycasts so that a tap on
// decoration reaches the button or socket under it.
pd::Image& shape(pd::GameObject& parent, const std::string& name, pd::Sprite sprite, Color c, Vec2 size,
                 Vec2 offset = {}) {
  pd::Image& img = kit::image(parent, name, c, {0.5f, 0.5f}, size, offset);
  img.sprite = sprite;
  img.raycastTarget = false;
  return img;
}

pd::Text& word(pd::GameObject& parent, const std::string& name, const std::string& text, float size, Color c,
               Vec2 offset = {}, Vec2 box = {kSize, kSize * 0.6f}) {
  pd::Text& t = kit::text(parent, name, text, size, {0.5f, 0.5f}, box, offset, c);
  t.outlineWidth = 3;
  return t;
}

constexpr pd::Sprite kBall{pd::SpriteShape::Circle, pd::Finish::Shaded};
constexpr pd::Sprite kRounded{pd::SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.3f};

// Each icon has its own colour and its own silhouette, so the bar reads at a glance.
Color faceOf(BoosterTypes kind) {
  switch (kind) {
    case BoosterTypes::Multiball:
      return Color::hex(0x2a64e0);
    case BoosterTypes::BiggerBucket:
      return Color::hex(0x12a594);
    case BoosterTypes::Blast:
      return Color::hex(0xe0442a);
    case BoosterTypes::Score2X:
      return Color::hex(0x9b3df0);
    case BoosterTypes::ExtraTime:
      return Color::hex(0x1fa85a);
  }
  return kSlotBack;
}

void drawMultiball(pd::GameObject& art) {
  const Color silver = Color::hex(0xe8eef8);
  // The centres of the lower two are 48 apart and the balls 40 wide, which leaves a gap of 8
  // between them.
  for (Vec2 at : {Vec2{-24, -16}, Vec2{24, -16}, Vec2{0, 24}})
    shape(art, "ball", kBall, silver, {40, 40}, at);
}

void drawBiggerBasket(pd::GameObject& art) {
  // The bowl spans y from -42 to -2 and the rim from -6 to 2, so the rim covers the bowl's upper
  // edge.
  shape(art, "bowl", {pd::SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.6f}, Color::hex(0x0b3f45),
        {96, 40}, {0, -22});
  shape(art, "rim", {pd::SpriteShape::Rect}, kit::kGold, {104, 8}, {0, -2});
  word(art, "arrows", "↔", 64, kit::kGold, {0, 30});
}

void drawBlast(pd::GameObject& art) {
  shape(art, "glow", {pd::SpriteShape::Glow}, Color::hex(0xffd23a, 0.8f), {130, 130});
  shape(art, "star", {pd::SpriteShape::Star, pd::Finish::Shaded}, Color::hex(0xffb21f), {100, 100});
  shape(art, "core", kBall, Color::hex(0xfff6d0), {30, 30}, {0, -4});
}

void drawScore2X(pd::GameObject& art) {
  word(art, "label", "×2", 74, kit::kGold, {0, 2});
}

void drawExtraTime(pd::GameObject& art) {
  const Vec2 c{0, 12};
  shape(art, "face", kBall, Color::hex(0xf4f7ff), {78, 78}, c);
  shape(art, "rim", {pd::SpriteShape::Ring, pd::Finish::Flat, 0.14f}, Color::hex(0x1b2a6b), {78, 78}, c);
  // Each hand is shifted by about half its length so that it starts at the dial's centre: this
  // one, 26 tall and moved up 12, runs from 1 below the centre to 25 above it.
  shape(art, "hourHand", {pd::SpriteShape::Rect}, Color::hex(0x1b2a6b), {7, 26}, c + Vec2{0, 12});
  shape(art, "minuteHand", {pd::SpriteShape::Rect}, Color::hex(0x1b2a6b), {22, 7}, c + Vec2{10, 0});
  // The number is plain text, not read from BoostersController::extraTimeBonus, so a change of the
  // bonus has to be made here too.
  word(art, "bonus", "+15", 34, kit::kWhite, {0, -46}, {kSize, 40});
}

// A new booster kind needs a case here and in faceOf; without them it gets an empty icon on the
// slot's background colour.
void drawIcon(pd::GameObject& art, BoosterTypes kind) {
  switch (kind) {
    case BoosterTypes::Multiball:
      return drawMultiball(art);
    case BoosterTypes::BiggerBucket:
      return drawBiggerBasket(art);
    case BoosterTypes::Blast:
      return drawBlast(art);
    case BoosterTypes::Score2X:
      return drawScore2X(art);
    case BoosterTypes::ExtraTime:
      return drawExtraTime(art);
  }
}

void buildButton(pd::GameObject& root, BoosterTypes kind) {
  root.add<pd::RectTransform>().anchorAt({0.5f, 0.5f}, {kSize, kSize});
  auto& face = root.add<pd::Image>();
  face.color = faceOf(kind);
  face.sprite = kRounded;
  face.borderWidth = 4;
  face.borderColor = kit::kGold;
  root.add<pd::CanvasGroup>();
  auto& booster = root.add<BoosterButtonController>();
  booster.boosterID = kind;
  // The click finds its method by name on this controller, which is why the controller is added
  // before the button.
  root.add<pd::Button>().bind(booster, PD_NAME(BoosterButtonController, UseThisBooster));

  pd::GameObject& icon = kit::filler(root, "boosterIconUI", 8);
  icon.add<pd::CanvasGroup>();
  auto& iconImage = icon.add<pd::Image>();
  iconImage.color = Color{1, 1, 1, 0.08f};
  iconImage.sprite = kRounded;
  iconImage.raycastTarget = false;
  auto& pop = kit::animator(icon);
  // Unscaled time keeps the pop at its normal speed while the game's clock is slowed.
  pop.unscaledTime = true;
  pd::AnimationState ready;
  ready.name = anim::kBoosterReady;
  // The icon grows from 0.4 to 1.18 of its size in 0.18 s, overshooting, and settles at 1 by 0.34
  // s.
  ready.scale.keys = {{0, 0.4f}, {0.18f, 1.18f, pd::Ease::OutCubic}, {0.34f, 1, pd::Ease::InOutQuad}};
  pop.addState(ready);
  drawIcon(icon, kind);
  // BoosterSlotLook plays the pop through this image's object, so the image has to sit on the
  // object that carries the animator, with the drawn icon as its children.
  booster.boosterIconUI = &iconImage;

  pd::GameObject& used = kit::filler(root, "usedMark");
  kit::animator(used).unscaledTime = true;
  shape(used, "shade", kRounded, Color{0.02f, 0.03f, 0.1f, 0.45f}, {kSize, kSize});
  shape(used, "badge", kBall, Color::hex(0x101838), {64, 64}, {38, -38});
  word(used, "tick", "✓", 50, Color::hex(0x7dff9a), {38, -36}, {64, 64});
  booster.usedMark = &used;
}

/// A slot of the bar: an empty socket with a green peg's ring while its booster waits, a
/// pulsing gold frame while the booster in it is ready to use.
class BoosterSlotLook : public pd::Component {
 public:
  // buildBoosterBar fills these in after adding the component; lateUpdate skips whichever is still
  // null.
  pd::Image* frame = nullptr;
  pd::Image* glow = nullptr;
  pd::Image* hint = nullptr;

  void lateUpdate() override {
    BoosterButtonController* b = button();
    const bool released = b && b->isActivated;
    const bool ready = released && !b->isConsumed;
    // The pop plays only on the change from waiting to released. An empty slot counts as not
    // released, so a button put in later gets its own pop.
    if (released && !wasReleased && b->boosterIconUI)
      pd::playState(&b->boosterIconUI->gameObject(), anim::kBoosterReady);
    wasReleased = released;
    // Shown and hidden by colour: looks only, nothing for the trace.
    if (hint) hint->color.a = released ? 0.f : 0.55f;
    // The sine is mapped to 0..1 and, at 6 radians a second, repeats about every 1.05 s. With it
    // the frame's alpha swings between 0.7 and 1 and the glow's between 0.18 and 0.4. Real time
    // keeps the pulse even when game time is slowed.
    const float beat = 0.5f + 0.5f * std::sin(float(engine().time().realtime()) * 6.f);
    if (frame) frame->borderColor = kit::kGold.withAlpha(ready ? 0.7f + 0.3f * beat : 0.35f);
    if (glow) glow->color = kit::kGold.withAlpha(ready ? 0.18f + 0.22f * beat : 0.f);
  }

 private:
  // Searched for on each call, since the slot is built empty and gets its button later. Only
  // direct children count, the socket's own shapes are passed over, and the result is null while
  // no button is there.
  BoosterButtonController* button() const {
    for (pd::GameObject* c : gameObject().children())
      if (auto* b = c->get<BoosterButtonController>()) return b;
    return nullptr;
  }
  bool wasReleased = false;
};

/// "Booster ready!" speaks of a booster waiting to be used: once none waits, it says nothing,
/// though its own time is not up. Shown and hidden by colour, so nothing for the trace.
class UnlockWordLook : public pd::Component {
 public:
  BoostersController* boosters = nullptr;
  pd::Text* word = nullptr;
  void lateUpdate() override {
    if (!word || !boosters) return;
    // One waiting booster is enough: with two released and one of them used, the word stays. Null
    // entries in the list are skipped.
    bool waiting = false;
    for (pd::GameObject* o : boosters->consumableBoosters)
      if (auto* b = o ? o->get<BoosterButtonController>() : nullptr; b && b->isActivated && !b->isConsumed)
        waiting = true;
    word->color.a = waiting ? 1.f : 0.f;
  }
};

/// While double score lasts the score's outline glows hot pink.
class DoubleScoreLook : public pd::Component {
 public:
  pd::Text* score = nullptr;
  // The outline's present look is saved before it is overwritten; the other way round, onDisable
  // would put the pink back.
  void onEnable() override {
    if (!score) return;
    restColor = score->outlineColor;
    restWidth = score->outlineWidth;
    score->outlineColor = kHotPink;
    score->outlineWidth = 4;
  }
  void onDisable() override {
    if (!score) return;
    score->outlineColor = restColor;
    score->outlineWidth = restWidth;
  }

 private:
  Color restColor;
  float restWidth = 2;
};

}  // namespace

pd::Template boosterButtonTemplate(BoosterTypes kind) {
  // The kind is captured by value because the template is kept and run after this call has
  // returned.
  return {BoostersController::TemplateNameOf(kind),
          [kind](pd::GameObject& root) { buildButton(root, kind); }};
}

std::vector<pd::Template> boosterButtonTemplates() {
  std::vector<pd::Template> all;
  // Relies on the booster numbers running from 0 without gaps and ExtraTime being the last; a kind
  // added after it needs a new bound. The index in the list is then the booster's number.
  for (int i = 0; i <= int(BoosterTypes::ExtraTime); ++i)
    all.push_back(boosterButtonTemplate(BoosterTypes(i)));
  return all;
}

void buildBoosterBar(pd::GameObject& bar, BoostersController& boosters) {
  boosters.availableBoosters = boosterButtonTemplates();
  const Vec2 size = bar.get<pd::RectTransform>() ? bar.get<pd::RectTransform>()->size : Vec2{170, 52};
  // With the game scene's bar of 170 by 48 and three slots the pitch is about 56.7; less a gap of
  // 6 that allows 50.7, so the height of 48 decides the side.
  const float pitch = size.x / BoostersController::kSlots;
  const float side = std::min(pitch - 6, size.y);
  // Slots are laid out at the buttons' size and scaled down to the bar.
  const float k = side / kSize;
  for (int i = 0; i < BoostersController::kSlots; ++i) {
    // Subtracting 1 centres a row of exactly three: the slots stand at -pitch, 0 and +pitch.
    // Another slot count needs another middle index.
    pd::GameObject& slot = kit::element(bar, fmt::format("boosterHolders[{}]", i), {0.5f, 0.5f},
                                        {kSize, kSize}, {(float(i) - 1) * pitch, 0});
    slot.setLocalScale({k, k});
    auto& look = slot.add<BoosterSlotLook>();
    // Made before the socket so that it lies behind it, and 14 units wider on each side, which is
    // the part seen as a halo.
    look.glow = &shape(slot, "readyGlow", kRounded, kit::kGold.withAlpha(0), {kSize + 28, kSize + 28});
    pd::Image& frame = shape(slot, "socket", {pd::SpriteShape::RoundedRect, pd::Finish::Flat, 0.25f, 0.3f},
                             kSlotBack, {kSize, kSize});
    frame.borderWidth = 5;
    frame.borderColor = kit::kGold.withAlpha(0.35f);
    // A slot is interface even while its booster waits: a tap on it must not fire the cannon.
    frame.raycastTarget = true;
    frame.gameObject().add<pd::PointerShield>();
    look.frame = &frame;
    look.hint = &shape(slot, "waitingRing", {pd::SpriteShape::Ring, pd::Finish::Flat, 0.22f},
                       kBonusGreen.withAlpha(0.55f), {54, 54});
    // Slots are appended from left to right, so a second call with the same controller would add
    // three more instead of replacing these.
    boosters.boosterHolders.push_back(&slot);
  }

  // Beside the slots it points at, on the bar's line: under the bar it would cover the pegs
  // while the ball that released the booster is still in flight.
  constexpr Vec2 kUnlockBox{148, 28};
  // The box is 148 wide and its centre lies 80 left of the bar's left edge, so it ends 6 short of
  // the bar, with the text aligned to that end.
  pd::Text& unlock = kit::text(bar, "boosterUnlockFeedback", "Booster ready!", 20, {0, 0.5f}, kUnlockBox,
                               {-kUnlockBox.x / 2 - 6, 0}, kBonusGreen, pd::TextAlign::Right);
  unlock.shrinkToFit = true;
  unlock.outlineWidth = 3;
  kit::animator(unlock.gameObject()).unscaledTime = true;
  auto& look = unlock.gameObject().add<UnlockWordLook>();
  look.boosters = &boosters;
  look.word = &unlock;
  boosters.boosterUnlockFeedback = &unlock.gameObject();
}

void buildBoosterEffects(pd::Engine& e, BoostersController& boosters, GameManager& gm) {
  // The blast's flash: its ring ends exactly at the blast's reach.
  pd::GameObject& blast = e.create("blastGfx");
  // Sprites are sized by their full width, so the radius is doubled.
  const float reach = 2 * BoostersController::blastRadius;
  // Each part is a child of the flash, so the one animator on the parent moves them all together.
  auto add = [&](const std::string& name, pd::Sprite s, float size, Color c, int order,
                 pd::BlendMode blend = pd::BlendMode::Alpha) {
    auto& r = blast.createChild(name).add<pd::SpriteRenderer>(s, Vec2{size, size}, c);
    r.sortOrder = order;
    r.blend = blend;
  };
  add("glow", {pd::SpriteShape::Glow}, reach * 1.5f, Color::hex(0xff8a1f, 0.9f), 7, pd::BlendMode::Add);
  add("reach", {pd::SpriteShape::Ring, pd::Finish::Flat, 0.08f}, reach, Color::hex(0xffd27a), 7);
  add("core", {pd::SpriteShape::Glow}, reach * 0.5f, Color{1, 1, 1, 1}, 7, pd::BlendMode::Add);
  auto& flash = kit::animator(blast);
  pd::AnimationState s;
  s.name = anim::kBlastFlash;
  // Full size, where the ring matches the blast's radius, is reached at 0.22 s; the alpha holds
  // until 0.3 s, so the true reach is seen before the fade ends at 0.7 s.
  s.scale.keys = {{0, 0.25f}, {0.22f, 1, pd::Ease::OutCubic}};
  s.alpha.keys = {{0, 1}, {0.3f, 1}, {0.7f, 0, pd::Ease::InQuad}};
  flash.addState(s);
  blast.setActive(false);
  boosters.blastGfx = &blast;

  // Double score shows on the score itself: a hot frame and outline, a badge, the time left.
  if (!gm.scoreUI) return;
  // The frame holds the score's whole box, which shrinks its text to fit, so no score runs past it.
  const Vec2 box = gm.scoreUI->gameObject().get<pd::RectTransform>()->size + Vec2{10, 2};
  pd::GameObject& group = kit::element(gm.scoreUI->gameObject(), "scoreMultiplierGroup", {0.5f, 0.5f}, box);
  // It sits on the group itself, so switching the group on or off is all it takes to change the
  // score's outline as well.
  group.add<DoubleScoreLook>().score = gm.scoreUI;
  shape(group, "frame", {pd::SpriteShape::Frame, pd::Finish::Flat, 0.1f, 0.5f}, kHotPink, box);
  // On the frame's lower left corner, clear of the mission count under it.
  pd::Image& badge = shape(group, "badge", {pd::SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.5f},
                           kHotPink, {32, 18}, {-box.x / 2 + 14, -box.y / 2 + 2});
  word(badge.gameObject(), "label", "×2", 15, kit::kWhite, {}, {32, 18});
  // For the 138 by 44 score the box is 148 wide and the bar 88. Shifted right by 14 it runs from
  // -30 to 58, clear of the badge, which ends at -44.
  const float barWidth = box.x - 60;
  shape(group, "barBack", {pd::SpriteShape::Rect}, Color::hex(0x1a2450), {barWidth, 4}, {14, -box.y / 2 + 4});
  // Lies exactly over barBack, so the part the fill gives up shows as a dark track.
  pd::Image& bar = shape(group, "scoreMultiplierBarUI", {pd::SpriteShape::Rect}, kHotPink, {barWidth, 4},
                         {14, -box.y / 2 + 4});
  bar.fillMethod = pd::FillMethod::Horizontal;
  boosters.scoreMultiplierBarUI = &bar;
  boosters.scoreMultiplierGroup = &group;
  group.setActive(false);
}

}  // namespace pegdrop
