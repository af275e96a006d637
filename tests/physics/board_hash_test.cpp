// Box2D on the game's own boards: the pegs, bricks and bumpers of every shipped level, walls and
// a ground, and balls thrown across them, with nothing but physics on them; their poses are
// hashed in every frame and compared with stored digests. A change of Box2D, of the compiler or
// its flags, or of the physics wrapper that moves a ball by one bit shows here, in every build
// that runs the tests. The game's own rules stay out, so tuning them changes nothing here.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "app/game_scenes.h"
#include "common/frames.h"
#include "match/level_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/trace.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shapes.h"
#include "scenes/board_pieces.h"

using namespace pegdrop;
using pd::Vec2;

namespace {

// The game's sizes and materials at the time of writing: the point is Box2D's answer to them.
constexpr float kBallRadius = 0.1f;
constexpr pd::PhysicsMaterial kBall{.bounciness = 0.55f, .friction = 0.1f};
constexpr pd::PhysicsMaterial kPeg{.bounciness = 0.5f, .friction = 0.1f};
constexpr float kGroundY = -5.f;

uint64_t addBits(uint64_t h, float f) {
  const uint32_t bits = std::bit_cast<uint32_t>(f);
  return pd::digestOf(std::string_view(reinterpret_cast<const char*>(&bits), sizeof bits), h);
}

void buildBoard(pd::Engine& e, const LevelData& level) {
  pd::GameObject& root = e.create("level");
  for (const PegSpec& p : level.pegs) {
    pd::GameObject& peg = root.createChild("peg");
    peg.setLocalPosition({p.x, p.y});
    peg.setLocalRotation(p.brick ? p.angle : 0);
    if (p.brick)
      peg.add<pd::BoxShape>(Vec2{kBrickLength, kBrickThickness}).setMaterial(kPeg);
    else
      peg.add<pd::CircleShape>(kPegRadius).setMaterial(kPeg);
  }
  for (const BouncerSpec& b : level.bouncers) {
    pd::GameObject& o = root.createChild("bouncer");
    o.setLocalPosition({b.x, b.y});
    o.add<pd::CircleShape>(b.radius).setMaterial(kPeg);
  }
  for (float side : {-1.f, 1.f}) root.createChild("wall").add<pd::EdgeShape>(Vec2{side * kWallX, kGroundY}, Vec2{side * kWallX, 10});
  root.createChild("ground").add<pd::EdgeShape>(Vec2{-kWallX, kGroundY}, Vec2{kWallX, kGroundY});
}

// Seven balls from the cannon's height, fanned out and thrown at several speeds, followed for
// six seconds.
uint64_t boardDigest(const LevelData& level) {
  pd::Engine e;
  pd::installPhysics(e);
  buildBoard(e, level);
  std::vector<pd::GameObject*> balls;
  for (int i = 0; i < 7; ++i) {
    pd::GameObject& ball = e.create("ball");
    ball.setPosition({-1.5f + 0.5f * float(i), 4.2f});
    ball.setRotation(-90 + 7.f * float(i));
    auto& rb = ball.add<pd::RigidBody>(pd::BodyType::Dynamic);
    rb.setContinuous(true);
    rb.setVelocity({1.7f * float(i - 3), -2.f - 1.1f * float(i)});
    ball.add<pd::CircleShape>(kBallRadius).setMaterial(kBall);
    balls.push_back(&ball);
  }
  uint64_t h = pd::kDigestStart;
  for (int frame = 0; frame < 360; ++frame) {
    pdtest::runFrames(e, 1);
    for (pd::GameObject* b : balls) {
      const Vec2 v = b->get<pd::RigidBody>()->velocity();
      h = addBits(addBits(h, b->position().x), b->position().y);
      h = addBits(addBits(addBits(h, v.x), v.y), b->rotation());
    }
  }
  return h;
}

TEST(BoardHash, BallsOnEveryShippedBoardMoveAsStored) {
  const std::map<std::string, uint64_t> stored = {
      {"01-rows", 0x24777ba44acff4d8ull},    {"02-arches", 0xc37d1fd97d236dd6ull},
      {"03-rings", 0x48248807b862354aull},   {"04-slants", 0x0a7b4ab309144ebaull},
      {"05-pyramid", 0xd6ce86a76f6ac421ull}, {"06-spiral", 0xcfbca20f39cde045ull},
      {"07-waves", 0x792e6a6cf13911dcull},   {"08-diamonds", 0x77887fd392804817ull},
  };
  const std::vector<std::string> levels = listLevelFiles(levelsDir());
  ASSERT_EQ(levels.size(), stored.size()) << "a level was added or removed: store its digest";
  for (const std::string& file : levels) {
    const std::string name = std::filesystem::path(file).stem().string();
    ASSERT_TRUE(stored.count(name)) << name << " has no stored digest";
    const LevelLoadResult level = loadLevelFile(file);
    ASSERT_TRUE(level.ok()) << level.error;
    const uint64_t got = boardDigest(*level.level);
    EXPECT_EQ(got, stored.at(name)) << name << ": digest 0x" << std::hex << got;
  }
}

}  // namespace
