#pragma once
// Collision shapes. A shape belongs to the nearest RigidBody on its object or up the tree; a
// shape with no body above it is static and follows its object's transform. Sizes and offsets
// are in the object's local units: the object's world scale is applied, and a change of scale
// resizes the shape before the next step. A trigger zone reports overlaps instead of colliding.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace pd {

class RigidBody;

namespace physics_detail {
struct ShapeRec;
struct WorldImpl;
}  // namespace physics_detail

struct PhysicsMaterial {
  float bounciness = 0;  // 0: no bounce, 1: keeps its speed
  float friction = 0.4f;
};

/// Two shapes meet when each one's mask has the other's category bit, unless they share a
/// group: a positive group always meets, a negative one never does.
struct CollisionFilter {
  uint16_t category = 0x0001;
  uint16_t mask = 0xFFFF;
  int16_t group = 0;
};

/// A shape's outline in its object's local space, offset included, before any scaling.
struct ShapeGeometry {
  enum class Kind { Circle, Polygon, Edge, Chain };
  Kind kind = Kind::Circle;
  std::vector<Vec2> points;  // circle: the centre
  float radius = 0;          // circle only
  bool loop = false;         // chain only
};

class Shape : public Component {
 public:
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 o);
  const PhysicsMaterial& material() const { return material_; }
  void setMaterial(PhysicsMaterial m);
  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on);
  /// Mass per square world unit; 1 by default.
  float density() const { return density_; }
  void setDensity(float d);
  const CollisionFilter& filter() const { return filter_; }
  void setFilter(CollisionFilter f);

  /// The body this shape moves with, or null when it is static on its own object.
  RigidBody* attachedBody() const;
  /// Taking part in the world now: active, enabled and with a usable outline.
  bool inWorld() const;

  virtual ShapeGeometry geometry() const = 0;
  /// For messages: "CircleShape", ...
  virtual const char* kindName() const = 0;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  /// The outline or a setting changed: the shape is rebuilt before the next step.
  void changed();

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::WorldImpl* world_ = nullptr;
  physics_detail::ShapeRec* rec_ = nullptr;
  Vec2 offset_;
  PhysicsMaterial material_;
  float density_ = 1;
  CollisionFilter filter_;
  bool trigger_ = false;
};

class CircleShape : public Shape {
 public:
  explicit CircleShape(float radius = 0.5f) : radius_(radius) {}
  float radius() const { return radius_; }
  void setRadius(float r);
  /// Scaled by the larger of the object's x and y scale.
  ShapeGeometry geometry() const override;
  const char* kindName() const override { return "CircleShape"; }

 private:
  float radius_;
};

class BoxShape : public Shape {
 public:
  explicit BoxShape(Vec2 size = {1, 1}) : size_(size) {}
  /// Full width and height.
  Vec2 size() const { return size_; }
  void setSize(Vec2 s);
  ShapeGeometry geometry() const override;
  const char* kindName() const override { return "BoxShape"; }

 private:
  Vec2 size_;
};

/// A convex polygon of 3 to 8 points, in any order (their convex hull is used).
class PolygonShape : public Shape {
 public:
  explicit PolygonShape(std::vector<Vec2> points = {}) : points_(std::move(points)) {}
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> p);
  ShapeGeometry geometry() const override;
  const char* kindName() const override { return "PolygonShape"; }

 private:
  std::vector<Vec2> points_;
};

/// One segment, solid from both sides.
class EdgeShape : public Shape {
 public:
  EdgeShape(Vec2 a = {-0.5f, 0}, Vec2 b = {0.5f, 0}) : a_(a), b_(b) {}
  void setPoints(Vec2 a, Vec2 b);
  ShapeGeometry geometry() const override;
  const char* kindName() const override { return "EdgeShape"; }

 private:
  Vec2 a_, b_;
};

/// A line through the points (closed when loop is set), each segment solid from both sides.
class ChainShape : public Shape {
 public:
  explicit ChainShape(std::vector<Vec2> points = {}, bool loop = false)
      : points_(std::move(points)), loop_(loop) {}
  const std::vector<Vec2>& points() const { return points_; }
  bool loop() const { return loop_; }
  void setPoints(std::vector<Vec2> p, bool loop);
  ShapeGeometry geometry() const override;
  const char* kindName() const override { return "ChainShape"; }

 private:
  std::vector<Vec2> points_;
  bool loop_;
};

}  // namespace pd
