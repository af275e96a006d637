#pragma once
// The pieces of the board that the scenes place: the ball, pegs and bumpers of a level, the
// cannon with its aiming preview, the catch basket, the prize baskets and the particle effects.
#include <string>
#include <vector>

#include "match/level_file.h"
#include "platform/engine/engine.h"
#include "platform/physics/shapes.h"

namespace pegdrop {

/// The match camera's half height, in world units: it shows the board's 10 units of height.
inline constexpr float kViewHalfHeight = 5;
/// The side walls stand at x = -kWallX and kWallX.
inline constexpr float kWallX = 2.8f;
/// The ball's radius and material, in world units; pegs and bumpers share one material.
inline constexpr float kBallRadius = 0.1f;
inline constexpr pd::PhysicsMaterial kBallMaterial{.bounciness = 0.55f, .friction = 0.1f};
inline constexpr pd::PhysicsMaterial kPegMaterial{.bounciness = 0.5f, .friction = 0.1f};

/// The projectile (tag "Ball"): a dynamic body, its shape, its look and a BallController.
pd::Template ballTemplate();
/// One peg under a level root: tag "Peg", PegController, shape, sprite, animator.
void addPeg(pd::GameObject& levelRoot, const PegSpec& layout);
/// One bumper under a level root: tag "Bouncer".
void addBouncer(pd::GameObject& levelRoot, const BouncerSpec& layout);
/// The cannon at (0, 4.5), aiming straight down, its fire point 0.5 along the barrel.
pd::GameObject& buildCannon(pd::Engine& e);
/// The sweeping basket at y -4.55 (tag "Basket" on its catch zone), named "mainBasket".
pd::GameObject& buildMainBasket(pd::Engine& e);
/// The row of prize baskets at y -4.6, prizes 100, 250, 500, 250, 100, named "finalPrizeBasketsGroup".
pd::GameObject& buildPrizeBaskets(pd::Engine& e);
/// OrvelParticleManager's templates, by particle number: 0 a peg's sparks, 1 a prize burst,
/// 2 a catch burst.
std::vector<pd::Template> particleTemplates();
/// The score pop-up template.
pd::Template scoreGfxTemplate();
/// The board's physical constants (ball, materials, cannon, baskets, prizes) as "name=value"
/// lines, for the game's content identity.
std::string BoardConstantsText();

}  // namespace pegdrop
