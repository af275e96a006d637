#pragma once
// Inside the physics world: the records behind bodies and shapes, and the Box2D world.
// Only the physics sources include this header. The sources by concern: world_records.cpp
// (bodies and shapes), world_rebuild.cpp (following the objects into Box2D), world_reports.cpp
// (the step, its contacts and trigger reports), physics_world.cpp (the service and queries).
#include <box2d/box2d.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shapes.h"

namespace pd {

class Engine;
class GameObject;

namespace physics_detail {

struct BodyRec;

struct ShapeRec {
  Shape* shape = nullptr;
  GameObject* object = nullptr;
  AliveToken objectAlive;
  BodyRec* owner = nullptr;
  std::vector<b2Fixture*> fixtures;  // several for a chain, none while out of the world
  bool enabled = false;              // between the component's onEnable and onDisable
  bool dirty = false;                // queued for a rebuild
  bool settingsChanged = true;       // rebuild even if the outline in body space is the same
  bool dead = false;
  uint64_t version = ~0ull;   // the object's transform version when last built
  std::vector<b2Vec2> built;  // outline in body space as last built (circle: centre, radius)
  std::string lastError;
};

struct BodyRec {
  RigidBody* rb = nullptr;  // null: the implicit static body of an object without a body above it
  GameObject* object = nullptr;
  b2Body* body = nullptr;
  b2Body* carrier = nullptr;  // holds the trigger zones of a static or kinematic body; may sleep;
                              // it is body too while an object without a RigidBody has only zones
  std::vector<ShapeRec*> shapes;
  uint64_t version = ~0ull;
  uint64_t serial = 0;  // creation order
  Vec2 scale{1, 1};
  float turn = 0;  // an unturned body's rotation in degrees, as built into its outlines
  bool enabled = true;
  bool dead = false;
};

/// Box2D turns a body with the C library's sine and cosine, whose last bit differs between
/// libraries. A body without a RigidBody never turns by itself, so it sits unturned in Box2D
/// and its object's rotation goes into its outlines instead, through the engine's own trig.
inline bool unturned(const BodyRec& r) {
  return r.rb == nullptr;
}

/// Two shapes touching or overlapping; count: how many of their Box2D contacts touch.
struct Pair {
  ShapeRec* a;
  ShapeRec* b;
  bool trigger;
  int count;
  bool stale;  // one side was rebuilt: kept if Box2D reports the touch again in the next step
  int64_t enteredStep;
  uint64_t serial;
};

struct Event {
  enum Kind { Begin, End } kind;
  ShapeRec* a;
  ShapeRec* b;
  bool trigger;
  int pointCount;
  b2Vec2 points[2];
  b2Vec2 normal;        // from a to b
  b2Vec2 velocityAtoB;  // velocity of a minus velocity of b at the first point
};

class Listener : public b2ContactListener {
 public:
  explicit Listener(WorldImpl& w) : w_(w) {}
  void BeginContact(b2Contact* c) override;
  void EndContact(b2Contact* c) override;

 private:
  WorldImpl& w_;
};

class Filter : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

struct WorldImpl {
  explicit WorldImpl(Engine& e);
  ~WorldImpl();

  // components
  BodyRec* addBody(RigidBody& rb);
  void bodyEnabled(BodyRec& r, bool on);
  void removeBody(BodyRec& r);
  void applyBodySettings(BodyRec& r);
  ShapeRec* addShape(Shape& s);
  void shapeEnabled(ShapeRec& r, bool on);
  void removeShape(ShapeRec& r);
  void markDirty(ShapeRec& r, bool settings);

  // the step
  void step(float dt);
  void sync();
  void followTransforms();
  void follow(BodyRec& r);
  void refreshMovers();
  void rebuild(ShapeRec& r);
  /// The awake zones that stand still: put to sleep after the step.
  void findRestingZones();
  /// No body of a RigidBody takes part in the world.
  bool withoutBodies();
  void writeBack();
  void dispatch(std::vector<Event>& events);
  void purge();

  // helpers
  BodyRec* resolveOwner(ShapeRec& r);
  /// The static body of an object without a RigidBody above it; forTrigger: the first shape
  /// is a trigger zone, and the carrier alone stands for it until a solid shape comes.
  BodyRec* implicitBody(GameObject& o, bool forTrigger);
  void ensureBody(BodyRec& r);
  b2Body* ensureCarrier(BodyRec& r);
  void detach(ShapeRec& r);
  /// The records on an object follow its transform (or stop following it).
  void watch(BodyRec& r, bool on);
  void watch(ShapeRec& r, bool on);
  /// Takes the shape's fixtures out; leaving: the shapes it touched get their exits now.
  void dropFixtures(ShapeRec& r, bool leaving);
  /// Runs a Box2D removal for these shapes; the shapes they touched get their exits after it.
  template <class F>
  void leave(const std::vector<ShapeRec*>& leaving, F&& removal);
  /// Wakes the sleeping trigger carriers that may overlap the fixture (or its own carrier):
  /// a zone asleep beside shapes that are not awake would miss one that appears or moves.
  void wakeZonesNear(b2Fixture& f);
  /// The same for every shape of the body, and its own carrier.
  void wakeZones(BodyRec& r);
  bool buildOutline(ShapeRec& r, BodyRec& owner, std::vector<b2Vec2>& out, std::string& error);
  enum What { Enter, Stay, Exit };
  void report(Pair p, What what, const Event* ev);  // a copy: handlers may change the list
  void deliver(ShapeRec& self, ShapeRec& other, bool trigger, What what, const Event* ev, bool selfIsA);
  Pair* findPair(ShapeRec* a, ShapeRec* b);

  Engine& engine;
  Listener listener{*this};
  Filter filter;
  b2World world{b2Vec2(0, -9.81f)};
  int velocityIterations = 8, positionIterations = 3;
  int64_t steps = 0;
  bool idleWithoutBodies = false;
  uint64_t nextSerial = 1;
  int dispatchDepth = 0;
  bool suppress = false;  // our own fixture and body removals: handled without Box2D's reports
  bool inStep = false;

  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<ShapeRec>> shapes;
  std::map<uint64_t, BodyRec*> implicitBodies;  // by object id
  std::vector<ShapeRec*> dirty;
  /// What follows an object's transform: its bodies (two while a body added later takes over
  /// from the implicit one), its shapes.
  struct Watched {
    std::vector<BodyRec*> bodies;
    std::vector<ShapeRec*> shapes;
  };
  std::unordered_map<const GameObject*, Watched> watched;
  std::vector<GameObject*> moved;    // followTransforms' own list
  std::vector<BodyRec*> recheck;     // bodies to follow in the next step whatever their objects did
  std::vector<BodyRec*> zoneBodies;  // the bodies with a carrier
  std::vector<BodyRec*> resting;     // findRestingZones' own list
  uint64_t nextBodySerial = 0;
  std::vector<BodyRec*> movers;  // bodies that may move by themselves: written back after each step
  bool moversDirty = false;
  std::vector<Event> events, dispatching;
  std::vector<Pair> scratch;  // dispatch's own lists (it never runs inside itself)
  std::vector<Pair> pairs;
  bool anyDead = false;
};

inline ShapeRec* recOf(b2Fixture* f) {
  return reinterpret_cast<ShapeRec*>(f->GetUserData().pointer);
}

inline bool inWorld(const ShapeRec& r) {
  return !r.dead && !r.fixtures.empty();
}

inline bool finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

inline b2Vec2 toB2(Vec2 v) {
  return {v.x, v.y};
}
inline Vec2 toVec(b2Vec2 v) {
  return {v.x, v.y};
}

}  // namespace physics_detail
}  // namespace pd
