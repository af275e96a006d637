/*
 * Builds the tutorial slides as plain UI objects, with no image assets named here. buildHelpSlides
 * walks a local table that pairs each text with a draw function, and adds a second function for
 * keyboard keys when the input reports a keyboard. The draw functions share the small helpers
 * above them, which place pieces by offset from the middle of a 420 by 240 canvas, y upward. Later
 * pieces are meant to lie over earlier ones, so the order of calls is the layering.
 */
#include "scenes/help_slides.h"

#include <fmt/format.h>

#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/sprite.h"
#include "scenes/board_colors.h"
#include "scenes/ui_kit.h"

namespace pegdrop {

using pd::Color;
using pd::SpriteShape;
using pd::Vec2;

namespace {

// The board's colours, so the drawings look like the game.
constexpr Color kAzure = board_colors::ofPeg(PegTypes::Normal).normal;
constexpr Color kOrange = board_colors::ofPeg(PegTypes::Orange).normal;
constexpr Color kGreen = board_colors::ofPeg(PegTypes::BonusBooster).normal;
constexpr Color kPurple = board_colors::ofPeg(PegTypes::Special).normal;
constexpr Color kWood = board_colors::ofPeg(PegTypes::SolidWood).normal;
constexpr Color kIron = board_colors::ofPeg(PegTypes::SolidIron).normal;
constexpr Color kTeal = board_colors::kBasket;
constexpr Color kBall = Color::hex(0xe8eef8);
constexpr Color kSteel = Color::hex(0xc9d2dc);
constexpr Color kFinger = Color::hex(0xffe0c2);
constexpr Color kPink = board_colors::kBumper;
constexpr Color kTrack = Color::hex(0x2a3560);

// --- drawing pieces, placed by their centre in the drawing's canvas units ----------------------

pd::Image& shape(pd::GameObject& at, const std::string& name, pd::Sprite s, Vec2 pos, Vec2 size, Color c) {
  // The anchor is the parent's middle, so pos {0, 0} is the centre of the canvas and x runs from
  // -210 to 210, y from -120 to 120.
  pd::Image& img = kit::image(at, name, c, {0.5f, 0.5f}, size, pos);
  img.sprite = s;
  // The pieces are decoration and stay out of pointer hit tests.
  img.raycastTarget = false;
  return img;
}

pd::Text& label(pd::GameObject& at, const std::string& name, const std::string& words, float size, Vec2 pos,
                Vec2 box, Color c = kit::kWhite) {
  return kit::text(at, name, words, size, {0.5f, 0.5f}, box, pos, c);
}

void peg(pd::GameObject& at, const std::string& name, Vec2 pos, Color c, float d = 28,
         pd::Finish finish = pd::Finish::Shaded, float glow = 0.3f) {
  // The glow goes in first so that the disc lies on top of it. It is 2.4 times as wide, 96 for a
  // peg of 40, and a glow of 0 creates no glow object at all.
  if (glow > 0) shape(at, name + "Glow", {SpriteShape::Glow}, pos, {d * 2.4f, d * 2.4f}, c.withAlpha(glow));
  shape(at, name, {SpriteShape::Circle, finish}, pos, {d, d}, c);
}

void ball(pd::GameObject& at, const std::string& name, Vec2 pos, float d = 20) {
  shape(at, name, {SpriteShape::Circle, pd::Finish::Shaded}, pos, {d, d}, kBall);
}

// The cannon seen from the front, its barrel pointing down.
void cannon(pd::GameObject& at, Vec2 pos) {
  // Barrel and muzzle come before the base, whose disc then covers the barrel's upper end. With
  // pos at {0, 92} the muzzle spans y 29 to 39, which is why the callers start their dots near y
  // 30.
  shape(at, "barrel", {SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.5f}, pos + Vec2{0, -30},
        {24, 58}, kSteel);
  shape(at, "muzzle", {SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.4f}, pos + Vec2{0, -58},
        {32, 10}, kit::kGold);
  shape(at, "base", {SpriteShape::Circle, pd::Finish::Shaded}, pos, {54, 54}, kit::kButton);
  shape(at, "cap", {SpriteShape::Circle, pd::Finish::Shaded}, pos, {20, 20}, kit::kGold);
}

// A row of dots from a point in a direction, fading out.
void dots(pd::GameObject& at, const std::string& name, Vec2 from, Vec2 step, int count, float d,
          float alpha) {
  // Counting starts at 1, so no dot sits on the starting point itself. Each dot loses a tenth of
  // alpha: the six aim dots go from 0.9 at {17, 15} to 0.4 at {102, -60}. The factor reaches zero
  // at the tenth dot, so count has to stay below 10.
  for (int i = 1; i <= count; ++i)
    shape(at, fmt::format("{}{}", name, i), {SpriteShape::Circle}, from + step * float(i), {d, d},
          kit::kWhite.withAlpha(alpha * (1.f - 0.1f * float(i))));
}

// A fingertip pointing up, its tip at pos.
void finger(pd::GameObject& at, Vec2 tip) {
  // The capsule is 76 tall and centred 36 below the tip, so its rounded end reaches 2 units above
  // the given point.
  shape(at, "finger", {SpriteShape::Capsule, pd::Finish::Shaded}, tip + Vec2{0, -36}, {32, 76}, kFinger);
  shape(at, "nail", {SpriteShape::RoundedRect, pd::Finish::Flat, 0.25f, 0.6f}, tip + Vec2{0, -14}, {18, 14},
        Color::hex(0xfff4ea));
}

// A key of the keyboard, its name on it.
void keycap(pd::GameObject& at, const std::string& name, const std::string& words, Vec2 pos, Vec2 size) {
  // The rim is a full-size plate under a face 4 units smaller each way, which leaves a 2-unit edge
  // showing all round.
  shape(at, name + "Rim", {SpriteShape::RoundedRect, pd::Finish::Flat, 0.2f, 0.35f}, pos, size, kSteel);
  shape(at, name, {SpriteShape::RoundedRect, pd::Finish::Shaded, 0.2f, 0.35f}, pos, size - Vec2{4, 4}, kTrack);
  label(at, name + "Label", words, 18, pos, size - Vec2{8, 8});
}

// --- the slides ---------------------------------------------------------------------------------

void drawAim(pd::GameObject& d) {
  peg(d, "peg1", {-140, 20}, kAzure);
  peg(d, "peg2", {150, -10}, kOrange);
  peg(d, "peg3", {-70, -30}, kAzure);
  cannon(d, {0, 92});
  // Both rows leave the same point at the muzzle, the faint one to the left and the bright one to
  // the right, so a still picture suggests the line turning.
  dots(d, "ghost", {0, 30}, {-15, -17}, 5, 8, 0.3f);
  dots(d, "aim", {0, 30}, {17, -15}, 6, 9, 1.f);
  // The track runs from x -85 to 85, putting the two arrows at its ends. It is added before the
  // finger, which therefore rests on it.
  shape(d, "track", {SpriteShape::Capsule}, {0, -84}, {170, 6}, kit::kWhite.withAlpha(0.25f));
  finger(d, {0, -62});
  label(d, "left", "◀", 34, {-80, -84}, {50, 44}, kit::kGold);
  label(d, "right", "▶", 34, {80, -84}, {50, 44}, kit::kGold);
}

void drawAimKeys(pd::GameObject& d) {
  // The keys share the canvas with drawAim's pieces: the left one starts at x 120, clear of the
  // right arrow's box, which ends at 105, and the right one ends at 206, just inside the edge.
  keycap(d, "leftKey", "◀", {140, -84}, {40, 36});
  keycap(d, "rightKey", "▶", {186, -84}, {40, 36});
}

void drawFire(pd::GameObject& d) {
  peg(d, "peg1", {-130, -10}, kAzure);
  peg(d, "peg2", {120, 30}, kAzure);
  peg(d, "peg3", {60, -40}, kOrange);
  cannon(d, {0, 92});
  // The three dots fall at {6, 27}, {12, 18} and {18, 9}. The ball at {24, 0} stands where a
  // fourth would be, so moving the ball means changing the step as well.
  dots(d, "trail", {0, 36}, {6, -9}, 3, 6, 0.7f);
  ball(d, "ball", {24, 0});
  finger(d, {-20, -66});
  // Both rings are centred on the fingertip; the wider one is thinner and fainter, so together
  // they read as a ripple spreading from the tap.
  shape(d, "tap1", {SpriteShape::Ring, pd::Finish::Flat, 0.12f}, {-20, -66}, {56, 56},
        kit::kGold.withAlpha(0.9f));
  shape(d, "tap2", {SpriteShape::Ring, pd::Finish::Flat, 0.08f}, {-20, -66}, {88, 88},
        kit::kGold.withAlpha(0.4f));
}

void drawFireKeys(pd::GameObject& d) {
  keycap(d, "spaceKey", "Space", {130, -66}, {110, 36});
  keycap(d, "escapeKey", "Esc", {-150, 92}, {56, 36});
}

void drawMission(pd::GameObject& d) {
  const Vec2 oranges[] = {{-160, 60}, {-100, 92}, {-40, 56}, {-120, 4}};
  for (int i = 0; i < 4; ++i)
    peg(d, fmt::format("orange{}", i + 1), oranges[i], kOrange, 30, pd::Finish::Shaded, 0.5f);
  // The blue pegs are smaller and glow at 0.15 against the orange ones' 0.5, which keeps the eye
  // on the pegs that count for the mission.
  peg(d, "blue1", {-60, -12}, kAzure, 26, pd::Finish::Shaded, 0.15f);
  peg(d, "blue2", {-180, -10}, kAzure, 26, pd::Finish::Shaded, 0.15f);
  // The clock: a ring that empties as time goes.
  const Vec2 clock{110, 40};
  // Three stacked discs make the ring: a dark track, a gold disc filled to 70 percent, and a face
  // of 92 over their 120, which leaves a band 14 wide. Reordering them would hide the band.
  shape(d, "clockTrack", {SpriteShape::Circle}, clock, {120, 120}, kTrack);
  pd::Image& left = shape(d, "clockLeft", {SpriteShape::Circle}, clock, {120, 120}, kit::kGold);
  left.fillMethod = pd::FillMethod::Radial;
  left.fillAmount = 0.7f;
  shape(d, "clockFace", {SpriteShape::Circle, pd::Finish::Shaded}, clock, {92, 92}, Color::hex(0x101838));
  label(d, "clockTime", "1:30", 26, clock, {90, 40});
  // The six balls are centred, from x -75 to 75. Their number and the 1:30 on the clock repeat the
  // figures in this slide's words, so change them together.
  for (int i = 0; i < 6; ++i) ball(d, fmt::format("ball{}", i + 1), {-75.f + 30.f * float(i), -88}, 20);
}

void drawPegKinds(pd::GameObject& d) {
  struct Kind {
    const char* name;
    const char* words;
    Color color;
    pd::Finish finish;
  };
  // The four scoring kinds must come first, because the loop below tells them apart by index. The
  // points are typed into the labels, so a change to the scoring does not reach this picture by
  // itself.
  const Kind kinds[] = {
      {"normal", "Blue 10", kAzure, pd::Finish::Shaded},
      {"orange", "Orange 25", kOrange, pd::Finish::Shaded},
      {"bonus", "Green 100", kGreen, pd::Finish::Shaded},
      {"special", "Purple 250", kPurple, pd::Finish::Shaded},
      {"wood", "Wood", kWood, pd::Finish::Grain},
      {"iron", "Iron", kIron, pd::Finish::Rivet},
  };
  for (int i = 0; i < 6; ++i) {
    // Three columns by two rows: index 4 gives column 1 of the lower row, {0, -50}, with its label
    // 42 below at y -92.
    const Vec2 at{-135.f + 135.f * float(i % 3), i < 3 ? 62.f : -50.f};
    const bool scores = i < 4;
    // A glow of 0 makes peg skip the glow for wood and iron, setting them apart from the kinds
    // that score.
    peg(d, kinds[i].name, at, kinds[i].color, 40, kinds[i].finish, scores ? 0.35f : 0.f);
    label(d, std::string(kinds[i].name) + "Label", kinds[i].words, 19, at + Vec2{0, -42}, {130, 28},
          scores ? kit::kGold : kit::kWhite);
  }
}

void drawBoosters(pd::GameObject& d) {
  peg(d, "bonusPeg", {-150, 70}, kGreen, 34, pd::Finish::Shaded, 0.5f);
  label(d, "release", "➜", 40, {-95, 70}, {50, 50}, kit::kGold);
  for (int i = 0; i < 3; ++i) {
    pd::Image& slot =
        shape(d, fmt::format("bar{}", i + 1), {SpriteShape::RoundedRect, pd::Finish::Flat, 0.25f, 0.35f},
              {-20.f + 58.f * float(i), 70}, {50, 50}, Color::hex(0x1a2450, 0.9f));
    slot.borderWidth = 1.5f;
    slot.borderColor = kit::kGold.withAlpha(0.6f);
  }
  // The question mark marks the first slot as the one just released, so its position has to match
  // the slot at index 0, {-20, 70}.
  label(d, "barFirst", "?", 28, {-20, 70}, {40, 40}, kGreen);
  struct Booster {
    const char* name;
    const char* icon;
    const char* words;
  };
  const Booster boosters[] = {{"multiball", "+3", "Balls"},
                              {"biggerBasket", "↔", "Basket"},
                              {"blast", "✹", "Blast"},
                              {"score2x", "×2", "Score"},
                              {"extraTime", "+15", "Seconds"}};
  // Tiles of 62 at steps of 80 leave gaps of 18, and the outer edges reach x -191 and 191. A sixth
  // tile at this spacing would leave the canvas.
  for (int i = 0; i < 5; ++i) {
    const Vec2 at{-160.f + 80.f * float(i), -40};
    shape(d, boosters[i].name, {SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.45f}, at, {62, 62},
          kit::kButton);
    label(d, std::string(boosters[i].name) + "Icon", boosters[i].icon, 26, at, {58, 40});
    label(d, std::string(boosters[i].name) + "Label", boosters[i].words, 17, at + Vec2{0, -46}, {78, 24},
          kit::kGold);
  }
}

void drawBasketAndFever(pd::GameObject& d) {
  // The catch basket, a ball dropping in.
  const Vec2 basket{-105, -10};
  // Everything about the basket is placed relative to its centre, so the group moves as one. The
  // dots end at {-113, 36}, and one more step would land at {-105, 20}, close to the ball at
  // {-105, 24}.
  dots(d, "fall", basket + Vec2{-40, 110}, {8, -16}, 4, 7, 0.6f);
  ball(d, "ball", basket + Vec2{0, 34});
  shape(d, "bowl", {SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.6f}, basket, {130, 44}, kTeal);
  shape(d, "rim", {SpriteShape::Rect}, basket + Vec2{0, 20}, {120, 5}, kit::kGold);
  label(d, "sweep", "◀  ▶", 22, basket + Vec2{0, -40}, {120, 30}, kit::kWhite.withAlpha(0.7f));
  label(d, "back", "+1 ball", 22, basket + Vec2{50, 72}, {110, 30}, kit::kGold);
  // The fever finish: prize baskets in a row.
  label(d, "fever", "FEVER!", 34, {110, 80}, {190, 50}, kPink);
  const int prizes[] = {100, 250, 500};
  // Prize tiles are 54 wide at steps of 60, the last ending at x 197. The balls above them step
  // down by 12 from left to right, so they look caught in mid-fall.
  for (int i = 0; i < 3; ++i) {
    const Vec2 at{50.f + 60.f * float(i), -30};
    shape(d, fmt::format("prize{}", i + 1), {SpriteShape::RoundedRect, pd::Finish::Shaded, 0.25f, 0.3f}, at,
          {54, 36}, kPink.withAlpha(0.85f));
    label(d, fmt::format("prize{}Label", i + 1), std::to_string(prizes[i]), 17, at, {54, 30});
  }
  for (int i = 0; i < 3; ++i)
    ball(d, fmt::format("feverBall{}", i + 1), {60.f + 50.f * float(i), 30.f - 12.f * float(i)}, 16);
}

// One row of the slide table. draw must be set, since it is called unchecked, while drawKeys may
// stay null for a slide that names no keys.
struct Slide {
  const char* heading;
  const char* words;
  std::function<void(pd::GameObject&)> draw;
  std::function<void(pd::GameObject&)> drawKeys = nullptr;  // the keys it names, on a desktop
};

}  // namespace

std::vector<pd::GameObject*> buildHelpSlides(pd::GameObject& parent) {
  // A desktop player aims with the mouse or the keys; a phone has only the finger.
  const bool keys = parent.engine().input().keyboard();
  const Slide slides[] = {
      {"Aim",
       keys ? "Drag sideways anywhere, or hold the Left and Right arrow keys, to turn the cannon. The dotted "
              "line shows where the ball will go."
            : "Swipe sideways anywhere to turn the cannon. The dotted line shows where the ball will go.",
       drawAim, drawAimKeys},
      {"Fire",
       keys ? "Click without dragging, or press Space, to fire. Escape closes a panel or goes back."
            : "Tap without swiping to fire. A finger that has swiped only turns the cannon.",
       drawFire, drawFireKeys},
      {"The mission",
       "Hit every orange peg to win, with 6 balls and 90 seconds. The clock keeps running while a panel is "
       "open.",
       drawMission},
      {"The pegs",
       "A peg scores when a ball first touches it, plus 15 for each peg before it in the same shot. Wood and "
       "iron only bounce.",
       drawPegKinds},
      {"Boosters",
       keys ? "Each match deals three boosters. Every green peg you hit releases the next one: click it to use it."
            : "Each match deals three boosters. Every green peg you hit releases the next one: tap it to use it.",
       drawBoosters},
      {"Basket and fever",
       "The sweeping basket gives a caught ball back, and ten pegs in one shot earn one. Win with balls left "
       "and they drop into prize baskets.",
       drawBasketAndFever},
  };
  std::vector<pd::GameObject*> out;
  int n = 0;
  for (const Slide& s : slides) {
    // The number in the name follows the table order, from 0. No slide is hidden here, so whoever
    // receives the list has to choose which one shows.
    pd::GameObject& slide = kit::filler(parent, fmt::format("availableTutorialSlides[{}]", n++));
    kit::text(slide, "heading", s.heading, 32, {0.5f, 1}, {440, 44}, {0, -102}, kit::kGold);
    // The drawing spans y -84 to 156 around the slide's middle and the words' box starts at -86,
    // so making either taller means moving the other.
    pd::GameObject& drawing = kit::element(slide, "drawing", {0.5f, 0.5f}, {420, 240}, {0, 36});
    s.draw(drawing);
    // The keys go into the same canvas after the main drawing, so they lie over it.
    if (keys && s.drawKeys) s.drawKeys(drawing);
    kit::text(slide, "words", s.words, 22, {0.5f, 0.5f}, {420, 132}, {0, -152});
    out.push_back(&slide);
  }
  return out;
}

}  // namespace pegdrop
