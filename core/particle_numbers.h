#pragma once
// The particle numbers: indices into the particle manager's template list
// (OrvelParticleManager::availableParticles). The one table of them; the scene supplies a
// template for each, in this order.
namespace pegdrop::particle {

inline constexpr int kPegSparks = 0;   // a peg is removed; the sparks take the peg's colour
inline constexpr int kPrizeBurst = 1;  // a ball lands in a bottom prize basket (then kCatchBurst)
inline constexpr int kCatchBurst = 2;  // a basket catches a ball
inline constexpr int kCount = 3;

}  // namespace pegdrop::particle
