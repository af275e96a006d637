#pragma once
// Particle systems in game time: bursts and a steady rate, lifetime, speed, gravity, drag,
// colour and size over life. Child systems (on child objects) play, stop and clear together
// with their parent. Particles are drawn as sprites in the world.
#include <vector>

#include "platform/anim/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/random.h"
#include "platform/render/gradient.h"
#include "platform/render/sprite.h"

namespace pd {

struct Range {
  float min = 0, max = 0;
  float pick(Random& r) const { return min == max ? min : r.range(min, max); }
};

struct Burst {
  float time = 0;  // seconds into the system's duration
  int count = 10;
};

enum class SimulationSpace {
  World,  // particles stay where they were emitted when the object moves
  Local,  // particles move, turn and scale with the object
};

enum class StopAction { None, Disable, Destroy };

struct Particle {
  Vec2 position, velocity;  // in the simulation space
  float age = 0, lifetime = 1, size = 0.1f, rotation = 0, spin = 0;
  Color color;
};

class ParticleSystem : public Component {
 public:
  // --- main ------------------------------------------------------------------------------
  float duration = 1;
  bool loop = false;
  bool playOnStart = true;
  Range lifetime{0.4f, 0.8f};
  Range speed{1.5f, 3.5f};
  Range size{0.06f, 0.12f};  // world units (local units in Local space)
  Range spin{0, 0};          // degrees per second
  Color startColor;
  Color startColor2;    // each particle starts between startColor and this; set equal for one colour
  Vec2 gravity{0, -6};  // units per second squared
  float drag = 0;       // share of the speed lost per second
  int maxParticles = 300;
  SimulationSpace space = SimulationSpace::World;
  StopAction stopAction = StopAction::None;
  // --- emission --------------------------------------------------------------------------
  float rateOverTime = 0;  // particles per second while playing
  std::vector<Burst> bursts{Burst{0, 12}};
  // --- shape: particles start within radius, heading between the two angles (degrees, local)
  float radius = 0;
  float arcFrom = 0, arcTo = 360;
  // --- over life (0 at birth, 1 at death) -------------------------------------------------
  /// Multiplies the start colour; by default particles fade out over the last part of their life.
  Gradient colorOverLife{{{Color{}, 0}}, {{1, 0}, {1, 0.6f}, {0, 1}}};
  Curve sizeOverLife;  // multiplies the start size; empty: 1
  /// Multiplies how far a particle moves at each moment of its life; 0 holds it in place (its
  /// velocity still builds up). Empty: 1.
  Curve speedOverLife;
  // --- look ------------------------------------------------------------------------------
  Sprite sprite{SpriteShape::Circle};
  BlendMode blend = BlendMode::Alpha;
  int sortOrder = 10;
  /// When outlineWidth is above 0, every particle is first drawn this much larger (a share of its
  /// size) in outlineColor, behind all the particles of the system: a text of particles reads on
  /// any background.
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;

  /// Starts (again) from the beginning of the duration, with the child systems.
  void play(bool withChildren = true);
  /// Stops emitting; clear also removes the living particles.
  void stop(bool withChildren = true, bool clear = false);
  /// Removes every living particle.
  void clear(bool withChildren = true);
  /// Emits count particles now.
  void emit(int count);
  bool isPlaying() const { return playing_; }
  /// Playing or holding particles (with the children's).
  bool isAlive(bool withChildren = true) const;
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  /// Particles start at these points (in the simulation space's units, around the object)
  /// instead of the shape: a burst emits one at every point, the rate picks points at random.
  void setEmitPoints(std::vector<Vec2> points, float pointSize = 0);
  const std::vector<Vec2>& emitPoints() const { return emitPoints_; }

  /// Advances by dt seconds of game time (the animation pass calls this each frame); without
  /// move, particles age, come and go as usual but stay where they were born.
  void simulate(float dt, bool move = true);
  /// A particle's position in the world.
  Vec2 worldPosition(const Particle& p) const;

  void onCreate() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  void spawn(int count, bool everyPoint);
  std::vector<Particle> particles_;
  std::vector<Vec2> emitPoints_;
  float emitPointSize_ = 0;
  float time_ = 0, emitCarry_ = 0;
  bool playing_ = false, wasAlive_ = false;
  Random random_;
};

/// Whether the engine's particles move. A run that never draws (headless, no screenshot) turns
/// it off: a particle's life is seen by the game (a stop action when the last one dies), its
/// motion only by a drawing.
void setParticleMotion(Engine& engine, bool moving);

/// Shows a short text as the particles of the ParticleSystem on the same object: the text is
/// rendered to a mask and a particle is placed at its pixels.
class ParticleText : public Component {
 public:
  /// Height of a line in the system's units.
  float height = 0.45f;
  /// Mask pixels per line; more gives finer letters and more particles.
  int resolution = 22;
  bool bold = true;

  /// Sets the text and the system's emit points; the system must be played to show it.
  void setText(const std::string& text);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

/// The points of text rendered resolution pixels high, centred on 0,0 and scaled to height.
/// Also gives the spacing between neighbouring points.
std::vector<Vec2> textMaskPoints(const std::string& text, int resolution, float height, bool bold,
                                 float* spacing = nullptr);

}  // namespace pd
