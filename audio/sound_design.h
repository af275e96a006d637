#pragma once
// The game's sounds, made in code: what each sound number, music track and taunt sounds like.
#include "platform/audio/sound_bank.h"

namespace pegdrop {

/// A maker for every sound number in use (core/sound_numbers.h), both music tracks and the taunts.
pd::SoundDesign soundDesign();

}  // namespace pegdrop
