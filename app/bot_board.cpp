/*
 * Takes a snapshot of the live scene that flights can be computed on without touching the engine's
 * objects again, except for the basket's sweep, which is still asked of the live basket.
 * Board::read walks the active objects and turns each solid, non-dynamic shape outside the basket
 * into circles or segments in world units, tying those of a peg to its entry in pegs. The basket
 * is kept apart as a catch zone and a function of time. The aim helpers then derive a shot's start
 * and velocity from the cannon values read here.
 */
#include "app/bot_board.h"

#include <algorithm>
#include <cmath>

#include "core/tags.h"
#include "physics/basket.h"
#include "physics/bouncer.h"
#include "physics/cannon_controller.h"
#include "physics/peg_controller.h"
#include "platform/engine/det_math.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shapes.h"

namespace pegdrop::bot {

namespace {

// Walks up the parents from o itself, so the root counts as under itself.
bool under(const pd::GameObject& o, const pd::GameObject* root) {
  for (const pd::GameObject* p = &o; p; p = p->parent())
    if (p == root) return true;
  return false;
}

// The outline of a shape in world units, as circles and segments.
void outline(const pd::Shape& s, Obstacle base, std::vector<Obstacle>& out) {
  const pd::GameObject& o = s.gameObject();
  const pd::ShapeGeometry g = s.geometry();
  const pd::Vec2 scale = o.lossyScale();
  if (g.kind == pd::ShapeGeometry::Kind::Circle) {
    base.a = o.localToWorld(g.points.at(0));
    // A circle stays a circle under uneven scale, with the larger axis deciding: radius 0.5 at
    // scale (2, -3) gives 1.5.
    base.radius = g.radius * std::max(std::abs(scale.x), std::abs(scale.y));
    out.push_back(base);
    return;
  }
  std::vector<pd::Vec2> p;
  for (pd::Vec2 q : g.points) p.push_back(o.localToWorld(q));
  // Fewer than two points make no segment, and leaving here keeps the division by p.size() below
  // from a zero count.
  if (p.size() < 2) return;
  if (g.kind == pd::ShapeGeometry::Kind::Polygon) {
    // A convex outline in any order: around its centre.
    pd::Vec2 c;
    for (pd::Vec2 q : p) c += q;
    c = c / float(p.size());
    // Ties broken by position: every standard library then sorts them the same way.
    std::sort(p.begin(), p.end(), [c](pd::Vec2 u, pd::Vec2 v) {
      const float au = pd::det::atan2(u.y - c.y, u.x - c.x), av = pd::det::atan2(v.y - c.y, v.x - c.x);
      if (au != av) return au < av;
      return u.x != v.x ? u.x < v.x : u.y < v.y;
    });
  }
  const bool closed = g.kind == pd::ShapeGeometry::Kind::Polygon || g.loop;
  base.circle = false;
  // With four points a closed outline gives four segments, the last from p[3] back to p[0]; an
  // open one gives three.
  for (size_t i = 0; i + 1 < p.size() || (closed && i < p.size()); ++i) {
    base.a = p[i];
    base.b = p[(i + 1) % p.size()];
    out.push_back(base);
  }
}

}  // namespace

Board Board::read(pd::Engine& e) {
  Board b;
  if (auto* world = e.service<pd::PhysicsWorld>()) b.gravity = world->gravity();
  const Basket* basket = Basket::instance;
  const pd::GameObject* basketRoot = basket ? &basket->gameObject() : nullptr;
  // The function holds a plain pointer to the basket, so it must not be called once that basket is
  // gone.
  if (basket) b.basketSweep = [basket](double t) { return basket->SweepX(t); };
  if (auto* cannon = CannonController::instance) {
    b.pivot = cannon->gameObject().position();
    if (cannon->firePoint) b.muzzle = pd::distance(cannon->firePoint->position(), b.pivot);
    b.launchSpeed = CannonController::maxProjectileSpeed;
  }
  for (auto& owned : e.objects()) {
    pd::GameObject& o = *owned;
    if (!o.activeInHierarchy() || o.pendingRemoval()) continue;
    for (pd::Shape* s : o.getAll<pd::Shape>()) {
      if (!s->isActiveAndEnabled()) continue;
      if (basketRoot && under(o, basketRoot)) {
        if (s->isTrigger() && o.compareTag(tags::kBasket)) {
          const pd::ShapeGeometry g = s->geometry();
          // The zone's box is taken relative to the basket's root, so it holds wherever the sweep
          // puts it: corners at heights 0.2 and 0.6 give a half height of 0.2 and an offset of
          // 0.4.
          pd::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
          for (pd::Vec2 q : g.points) {
            q = o.localToWorld(q) - basketRoot->position();
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
          }
          b.zoneHalf = (hi - lo) * 0.5f;
          b.zoneOffsetY = (hi.y + lo.y) * 0.5f;
        }
        continue;  // it moves: the catch is worked out for the moment of the shot
      }
      if (s->isTrigger()) continue;
      if (pd::RigidBody* body = s->attachedBody(); body && body->type() == pd::BodyType::Dynamic) continue;
      Obstacle base;
      base.ground = o.compareTag(tags::kGround);
      if (auto* peg = o.get<PegController>()) {
        if (peg->isHit) continue;  // lit by the last shot: about to go
        // The index is taken before the push, so it is that of the entry added next.
        base.peg = int(b.pegs.size());
        b.pegs.push_back({peg->pegType, peg->isHit, o.position(), &o});
      }
      if (auto* bumper = o.get<Bouncer>()) base.bumper = bumper->bouncerReflectionPower;
      outline(*s, base, b.obstacles);
    }
  }
  if (basketRoot) b.basketY = basketRoot->position().y;
  return b;
}

pd::Vec2 Board::muzzleAt(float aim) const {
  return pivot + pd::rotated({muzzle, 0}, aim);
}

// Turned by the same angle as the muzzle's offset, so the ball leaves along the line from pivot to
// muzzle.
pd::Vec2 Board::launchVelocity(float aim) const {
  return pd::rotated({launchSpeed, 0}, aim);
}

int Board::unhit(PegTypes kind) const {
  return int(
      std::count_if(pegs.begin(), pegs.end(), [kind](const PegSeen& p) { return p.kind == kind && !p.hit; }));
}

}  // namespace pegdrop::bot
