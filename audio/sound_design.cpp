/*
 * Builds the recipe for the game's audio: small maker functions that layer tones, filtered noise
 * and bells into a buffer and hand it to finish for a named clip. soundDesign ties the makers to
 * sound numbers, tracks and taunts without running them, so the synthesis happens when the
 * receiver of the design calls a maker. Both music tracks go through renderSong, which lays pad,
 * bass, arpeggio and drums over a chord list. Pitches given through midi are note numbers, where
 * 12 is an octave and 7 a fifth. Makers keep no state between calls, so each can be changed alone.
 */
#include "audio/sound_design.h"

#include <fmt/format.h>

#include <array>
#include <string>
#include <vector>

#include "core/sound_numbers.h"
#include "platform/audio/synth.h"

namespace pegdrop {

using pd::ClipRef;
using namespace pd::synth;

namespace {

// --- interface sounds ----------------------------------------------------------------------

ClipRef click() {
  // A short falling tone gives the body, and 6 ms of noise above 3 kHz gives the contact. Both fit
  // in the 0.07 s buffer; a longer layer needs a longer buffer.
  Buffer b(0.07);
  add(b, Tone{.length = 0.05, .freq = 1350, .freqEnd = 1150, .amp = 0.6f, .decay = 0.018f});
  add(b, Noise{.length = 0.006, .amp = 0.25f, .decay = 0.002f, .highpass = 3000});
  return finish("click", std::move(b), 0.7f);
}

// Two notes a fifth apart, falling (880 / 587 is about 1.5), so that closing sounds like stepping
// back. The second starts at 0.05 s, just as the first ends, and runs to 0.12 s of the 0.14 s
// buffer.
ClipRef close() {
  Buffer b(0.14);
  add(b, Tone{.length = 0.05, .freq = 880, .amp = 0.5f, .decay = 0.03f});
  add(b, Tone{.start = 0.05, .length = 0.07, .freq = 587, .amp = 0.5f, .decay = 0.035f});
  return finish("close", std::move(b), 0.65f);
}

// A rising fifth, 76 to 83, the second note entering 0.01 s before the first ends so that no gap
// is heard. The bells then climb in whole tones, 91 to 99, from 0.12 s to 0.32 s.
ClipRef playButton() {
  Buffer b(0.6);
  add(b, Tone{.length = 0.1, .freq = midi(76), .amp = 0.4f, .wave = Wave::Triangle, .decay = 0.08f});
  add(b, Tone{.start = 0.09,
              .length = 0.3,
              .freq = midi(83),
              .amp = 0.4f,
              .wave = Wave::Triangle,
              .decay = 0.15f});
  for (int i = 0; i < 5; ++i) bell(b, 0.12 + 0.05 * i, midi(91 + 2 * i), 0.12f, 0.06f);
  return finish("play", std::move(b));
}

// --- pegs ----------------------------------------------------------------------------------

/// The chain of a shot: a rising major scale of bright chimes from C5 to C7.
ClipRef chime(int step) {
  // Semitones above C5, one entry per step, so step must be 0 to 14. Step 7 gives 72 + 12 = 84,
  // one octave up, and step 14 gives 96. A longer chain needs more entries here first.
  static constexpr int scale[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24};
  Buffer b(0.9);
  const double f = midi(72 + scale[step]);
  bell(b, 0, f, 0.6f, 0.22f);
  // Six times the note, so the strike climbs with the chain: about 3.1 kHz at step 0 and 12.6 kHz
  // at step 14.
  add(b, Tone{.length = 0.03, .freq = f * 6, .amp = 0.08f, .decay = 0.01f});  // the strike
  return finish(fmt::format("chime_{:02}", step), std::move(b), 0.8f);
}

// Note 81 with the fifth above it, 88, struck 0.01 s later, and a faint wavering tone at 93, an
// octave above the first. The quiet top layer adds shimmer without becoming a third note.
ClipRef orangeHit() {
  Buffer b(1.0);
  bell(b, 0, midi(81), 0.5f, 0.3f);
  bell(b, 0.01, midi(88), 0.3f, 0.25f);
  add(b, Tone{.length = 0.5,
              .freq = midi(93),
              .amp = 0.08f,
              .decay = 0.2f,
              .vibratoHz = 7,
              .vibratoDepth = 0.01f});
  return finish("orange_hit", std::move(b));
}

// Root, fifth and octave (79, 86, 91) enter 0.03 s apart, while the earlier ones still sound, so
// they are heard as one quick upward flourish and not as a tune.
ClipRef bonusHit() {
  Buffer b(0.45);
  add(b, Tone{.length = 0.3, .freq = midi(79), .amp = 0.4f, .wave = Wave::Triangle, .decay = 0.09f});
  add(b, Tone{.start = 0.03,
              .length = 0.3,
              .freq = midi(86),
              .amp = 0.35f,
              .wave = Wave::Triangle,
              .decay = 0.09f});
  bell(b, 0.06, midi(91), 0.2f, 0.08f);
  return finish("bonus_hit", std::move(b));
}

ClipRef specialHit() {
  Buffer b(0.9);
  // A C major chord with its octave. Four voices at 0.25 can add up to 1.0 at most, so a further
  // voice calls for a lower amp.
  for (int n : {72, 76, 79, 84}) {
    add(b, Tone{.length = 0.6,
                .freq = midi(n),
                .amp = 0.25f,
                .attack = 0.01f,
                .decay = 0.25f,
                .release = 0.1f,
                .vibratoHz = 6.5f,
                .vibratoDepth = 0.012f});
  }
  // The remainder makes the sparkle run 96, 99, 102 and then repeat, with a bell every 0.04 s.
  for (int i = 0; i < 6; ++i) bell(b, 0.04 * i, midi(96 + (i % 3) * 3), 0.1f, 0.05f);
  return finish("special_hit", std::move(b));
}

// Wood is suggested by very fast decays and dull noise: the low tone dies in hundredths of a
// second and the noise is cut above 2.5 kHz. Longer decays would make it ring like the iron peg.
ClipRef woodKnock() {
  Buffer b(0.14);
  add(b, Tone{.length = 0.1, .freq = 420, .freqEnd = 380, .amp = 0.6f, .decay = 0.022f});
  add(b, Tone{.length = 0.05, .freq = 1130, .amp = 0.25f, .decay = 0.01f});
  add(b, Noise{.length = 0.02, .amp = 0.5f, .decay = 0.005f, .lowpass = 2500});
  return finish("wood_knock", std::move(b), 0.75f);
}

ClipRef ironClank() {
  Buffer b(0.5);
  // The partials are not whole multiples of the first (1187 / 523 is about 2.27), which is what
  // makes the ear hear metal instead of a pitched note.
  static constexpr double partials[] = {523, 1187, 1631, 2467, 3319};
  // k / 2 is an integer division, so the amps fall in pairs: 0.3, 0.3, 0.15, 0.15, 0.1. The decay
  // shrinks at each partial, from 0.12 down to 0.024, so the high ones vanish first and the low
  // ring remains.
  for (int k = 0; k < 5; ++k)
    add(b, Tone{.length = 0.4,
                .freq = partials[k],
                .amp = 0.3f / float(1 + k / 2),
                .decay = 0.12f / float(1 + k)});
  add(b, Noise{.length = 0.015, .amp = 0.4f, .decay = 0.004f, .highpass = 2000});
  return finish("iron_clank", std::move(b), 0.75f);
}

// The upward sweep from 500 to 1400 Hz within 0.09 s makes the pop; a falling sweep would read as
// a drop or a thud.
ClipRef pegPop() {
  Buffer b(0.12);
  add(b, Tone{.length = 0.09, .freq = 500, .freqEnd = 1400, .amp = 0.5f, .decay = 0.03f});
  return finish("peg_pop", std::move(b), 0.6f);
}

// --- ball, cannon, baskets, bumpers ----------------------------------------------------------

ClipRef cannon() {
  // Three layers by band: a sinking thump from 120 to 42 Hz, a muffled burst below 900 Hz, and a
  // 10 ms crack above 2.5 kHz that keeps the shot audible on small speakers with little bass.
  Buffer b(0.4);
  add(b, Tone{.length = 0.3, .freq = 120, .freqEnd = 42, .amp = 0.9f, .attack = 0.001f, .decay = 0.09f});
  add(b, Noise{.length = 0.08, .amp = 0.5f, .decay = 0.02f, .lowpass = 900});
  add(b, Noise{.length = 0.01, .amp = 0.3f, .decay = 0.003f, .highpass = 2500});
  return finish("cannon", std::move(b));
}

// One long slide down from 330 to 120 Hz, with a slow waver, carries the disappointment. It has no
// sharp attack, unlike the hits.
ClipRef groundMiss() {
  Buffer b(0.6);
  add(b, Tone{.length = 0.45,
              .freq = 330,
              .freqEnd = 120,
              .amp = 0.5f,
              .wave = Wave::Triangle,
              .attack = 0.01f,
              .decay = 0.25f,
              .release = 0.1f,
              .vibratoHz = 5,
              .vibratoDepth = 0.02f});
  return finish("ground_miss", std::move(b), 0.7f);
}

// A G major arpeggio. Notes start every 0.06 s but last 0.18 s, so up to three overlap and blend
// into a chord. The last one ends at 0.36 s plus its 0.05 s release, inside the buffer.
ClipRef basketCatch() {
  Buffer b(0.5);
  int notes[] = {67, 71, 74, 79};
  for (int i = 0; i < 4; ++i)
    add(b, Tone{.start = 0.06 * i,
                .length = 0.18,
                .freq = midi(notes[i]),
                .amp = 0.4f,
                .wave = Wave::Triangle,
                .decay = 0.07f,
                .release = 0.05f});
  return finish("basket_catch", std::move(b));
}

// A short note and a longer one a fourth higher, in square waves, give the familiar coin sound.
// The bell at 100 doubles the second note an octave up and starts with it at 0.08 s.
ClipRef prizeBasket() {
  Buffer b(0.6);
  add(b, Tone{.length = 0.08, .freq = midi(83), .amp = 0.25f, .wave = Wave::Square, .decay = 0.05f});
  add(b, Tone{.start = 0.08,
              .length = 0.4,
              .freq = midi(88),
              .amp = 0.25f,
              .wave = Wave::Square,
              .decay = 0.12f});
  bell(b, 0.08, midi(100), 0.15f, 0.1f);
  return finish("prize_basket", std::move(b));
}

// The boing comes from the vibrato: 16 Hz at a depth of 0.12, more than twice that of any other
// sound here, on top of a rising slide.
ClipRef bumper() {
  Buffer b(0.45);
  add(b, Tone{.length = 0.35,
              .freq = 180,
              .freqEnd = 260,
              .amp = 0.7f,
              .decay = 0.12f,
              .vibratoHz = 16,
              .vibratoDepth = 0.12f});
  add(b, Tone{.length = 0.2, .freq = 540, .freqEnd = 700, .amp = 0.15f, .decay = 0.05f});
  return finish("bumper_boing", std::move(b));
}

// --- boosters --------------------------------------------------------------------------------

ClipRef boosterRelease() {
  // The sweep climbs two octaves, 400 to 1600 Hz, while six bells rise in whole tones from 84 to
  // 94. The last bell starts at 0.4 s, just before the sweep ends at 0.45 s.
  Buffer b(0.7);
  add(b, Tone{.length = 0.45,
              .freq = 400,
              .freqEnd = 1600,
              .amp = 0.3f,
              .wave = Wave::Triangle,
              .attack = 0.02f,
              .release = 0.15f});
  for (int i = 0; i < 6; ++i) bell(b, 0.05 + 0.07 * i, midi(84 + 2 * i), 0.15f, 0.06f);
  return finish("booster_release", std::move(b));
}

// The rumble and the long noise tail stay low, and the 0.05 s burst above 3 kHz marks the moment
// of the explosion.
ClipRef blast() {
  Buffer b(0.9);
  add(b, Tone{.length = 0.6, .freq = 90, .freqEnd = 30, .amp = 0.9f, .decay = 0.2f});
  add(b, Noise{.length = 0.8, .amp = 0.7f, .decay = 0.2f, .lowpass = 1800});
  add(b, Noise{.length = 0.05, .amp = 0.4f, .decay = 0.01f, .highpass = 3000}, 7);
  return finish("blast", std::move(b));
}

ClipRef extraTime() {
  // Clock ticks at 0, 0.12 and 0.24 s. The highpass alternates 2500, 3500, 2500 Hz, giving tick,
  // tock, tick, and the first bell falls on the next beat, 0.36 s.
  Buffer b(0.8);
  for (int i = 0; i < 3; ++i)
    add(b,
        Noise{.start = 0.12 * i,
              .length = 0.02,
              .amp = 0.5f,
              .decay = 0.004f,
              .highpass = 2500 + 1000.f * (i % 2)},
        3 + i);
  bell(b, 0.36, midi(84), 0.5f, 0.15f);
  bell(b, 0.44, midi(91), 0.4f, 0.15f);
  return finish("extra_time", std::move(b));
}

ClipRef multiball() {
  Buffer b(0.55);
  // Three rising sweeps, each higher than the last: 400 to 900, 600 to 1200, 800 to 1500 Hz. The
  // literals 400.0 and 900.0 make the sums double; an int computed from i would be a narrowing
  // conversion, which braces reject.
  for (int i = 0; i < 3; ++i)
    add(b, Tone{.start = 0.1 * i,
                .length = 0.12,
                .freq = 400.0 + 200 * i,
                .freqEnd = 900.0 + 300 * i,
                .amp = 0.5f,
                .decay = 0.05f});
  return finish("multiball", std::move(b));
}

// The wobbling rise from 200 to 520 Hz suggests something stretching, and the bell at 0.5 s,
// shortly before the rise ends, marks the new size as reached.
ClipRef biggerBasket() {
  Buffer b(0.7);
  add(b, Tone{.length = 0.55,
              .freq = 200,
              .freqEnd = 520,
              .amp = 0.5f,
              .wave = Wave::Triangle,
              .attack = 0.01f,
              .release = 0.1f,
              .vibratoHz = 9,
              .vibratoDepth = 0.05f});
  bell(b, 0.5, midi(84), 0.3f, 0.06f);
  return finish("bigger_basket", std::move(b));
}

// Two bells a fifth apart, the second ringing longer. shotScore opens on the same note but goes up
// only a fourth and sooner, so the wider, slower step is what tells them apart.
ClipRef doubleScore() {
  Buffer b(0.7);
  bell(b, 0, midi(79), 0.5f, 0.12f);
  bell(b, 0.15, midi(86), 0.5f, 0.18f);
  return finish("double_score", std::move(b));
}

// --- match events ----------------------------------------------------------------------------

ClipRef shotScore() {
  Buffer b(0.6);
  bell(b, 0, midi(79), 0.5f, 0.1f);
  bell(b, 0.09, midi(84), 0.5f, 0.16f);
  return finish("shot_score", std::move(b));
}

ClipRef fever() {
  Buffer b(1.8);
  // A brass-like fanfare: C E G, then a held high C chord.
  int lead[] = {72, 76, 79};
  // The lead notes start at 0, 0.15 and 0.3 s, so the chord at 0.45 s falls on the fourth beat of
  // the same pulse. Changing this spacing means moving the chord, bells and noise too.
  for (int i = 0; i < 3; ++i)
    add(b, Tone{.start = 0.15 * i,
                .length = 0.12,
                .freq = midi(lead[i]),
                .amp = 0.3f,
                .wave = Wave::Saw,
                .attack = 0.01f,
                .release = 0.03f});
  // Held for 0.9 s with a 0.35 s release, the chord ends at 1.7 s, just inside the 1.8 s buffer.
  for (int n : {72, 76, 79, 84})
    add(b, Tone{.start = 0.45,
                .length = 0.9,
                .freq = midi(n),
                .amp = 0.22f,
                .wave = Wave::Saw,
                .attack = 0.02f,
                .decay = 0.8f,
                .release = 0.35f,
                .vibratoHz = 5.5f,
                .vibratoDepth = 0.006f});
  for (int i = 0; i < 8; ++i) bell(b, 0.45 + 0.06 * i, midi(96 + (i % 4) * 2), 0.1f, 0.08f);
  add(b, Noise{.start = 0.45, .length = 0.5, .amp = 0.25f, .decay = 0.2f, .highpass = 5000});
  return finish("fever_fanfare", std::move(b));
}

ClipRef winJingle() {
  Buffer b(1.1);
  int notes[] = {72, 76, 79, 84};
  // The first three notes are short steps and the fourth is held for 0.45 s as the arrival. The
  // bell at 0.36 s is 3 * 0.12, so it lands together with that fourth note, an octave above.
  for (int i = 0; i < 4; ++i)
    add(b, Tone{.start = 0.12 * i,
                .length = i == 3 ? 0.45 : 0.1,
                .freq = midi(notes[i]),
                .amp = 0.4f,
                .wave = Wave::Triangle,
                .decay = i == 3 ? 0.3f : 0.f,
                .release = 0.08f});
  bell(b, 0.36, midi(96), 0.2f, 0.15f);
  return finish("win", std::move(b));
}

ClipRef loseJingle() {
  Buffer b(1.3);
  int notes[] = {67, 66, 65, 64};
  // Four notes falling by semitones. The vibrato depth is set for all of them, but the rate is 0
  // until the last, so only the held note wavers.
  for (int i = 0; i < 4; ++i)
    add(b, Tone{.start = 0.22 * i,
                .length = i == 3 ? 0.4 : 0.18,
                .freq = midi(notes[i]),
                .amp = 0.4f,
                .wave = Wave::Triangle,
                .attack = 0.01f,
                .release = 0.06f,
                .vibratoHz = i == 3 ? 5.f : 0.f,
                .vibratoDepth = 0.015f});
  return finish("lose", std::move(b), 0.75f);
}

/// The roll under the final score's count-up: ticks that quicken and climb, over a soft
/// rising wash. The count-up takes 3.2 s while the pitch ramp speeds playback up by about a
/// tenth, so the roll holds about 3.6 s of sound and ends with the count.
ClipRef scoreCounter() {
  constexpr double kRoll = 3.55;
  Buffer b(kRoll + 0.08);
  // t moves by one tick gap per pass and k is the share of the roll already done, below 1
  // throughout.
  for (double t = 0; t < kRoll;) {
    const double k = t / kRoll;
    add(b, Tone{.start = t,
                .length = 0.018,
                .freq = 700 * std::pow(2.0, k),
                .amp = 0.28f,
                .wave = Wave::Triangle,
                .decay = 0.012f,
                .release = 0.01f});
    // The rate grows from 11 to nearly 24 ticks a second, so the gap shrinks from about 0.09 to
    // 0.04 s. That makes roughly 62 ticks, since the mean rate is 17.5 over 3.55 s. The divisor
    // stays positive, so the loop ends.
    t += 1.0 / (11 + 13 * k);
  }
  // The wash rises one octave, as the ticks do from 700 to 1400 Hz, so both climb together. Its
  // 0.06 s release fits in the 0.08 s added to the buffer.
  add(b, Tone{.length = kRoll,
              .freq = 220,
              .freqEnd = 440,
              .amp = 0.08f,
              .wave = Wave::Triangle,
              .attack = 0.3f,
              .release = 0.06f});
  add(b, Noise{.length = kRoll, .amp = 0.05f, .decay = 0, .attack = 2.5f, .lowpass = 6000, .highpass = 2000});
  return finish("score_counter", std::move(b), 0.7f);
}

ClipRef finalScore() {
  Buffer b(1.4);
  // All four notes are struck at once as a wide C major chord; the low tone beneath adds the
  // weight of a landing.
  for (int n : {72, 79, 84, 88}) bell(b, 0, midi(n), 0.3f, 0.35f);
  add(b, Tone{.length = 0.15, .freq = 80, .freqEnd = 50, .amp = 0.5f, .decay = 0.06f});
  return finish("final_score", std::move(b));
}

ClipRef lowTime() {
  Buffer b(0.95);
  // Three equal beeps, 0.3 s apart and 0.14 s long. The silence between them is what makes an
  // alarm of them, so the length must stay well below the spacing.
  for (int i = 0; i < 3; ++i)
    add(b, Tone{.start = 0.3 * i,
                .length = 0.14,
                .freq = 988,
                .amp = 0.35f,
                .wave = Wave::Square,
                .release = 0.01f});
  return finish("low_time", std::move(b), 0.6f);
}

ClipRef timeUp() {
  Buffer b(0.85);
  // The two tones lie about a semitone apart, 147 and 155 Hz, and beat against each other some
  // eight times a second, which gives the rough buzzer sound. Tuning them alike would remove it.
  add(b, Tone{.length = 0.7, .freq = 147, .amp = 0.4f, .wave = Wave::Saw, .release = 0.08f});
  add(b, Tone{.length = 0.7, .freq = 155, .amp = 0.3f, .wave = Wave::Square, .release = 0.08f});
  return finish("time_up", std::move(b), 0.65f);
}

// --- taunts ----------------------------------------------------------------------------------

ClipRef tauntClip(int k) {
  // One row per taunt, so k must be 0 to 2, and taunt::kCount may not exceed 3 unless rows are
  // added.
  static constexpr int patterns[3][4] = {{76, 72, 76, 72}, {79, 79, 74, 70}, {72, 74, 71, 67}};
  Buffer b(0.8);
  for (int i = 0; i < 4; ++i)
    add(b, Tone{.start = 0.16 * i,
                .length = 0.12,
                .freq = midi(patterns[k][i]),
                .amp = 0.35f,
                .wave = Wave::Square,
                .attack = 0.01f,
                .release = 0.03f,
                .vibratoHz = 8,
                .vibratoDepth = 0.02f});
  return finish(fmt::format("taunt_{}", k), std::move(b), 0.7f);
}

// --- music -----------------------------------------------------------------------------------

struct Song {
  // Four beats make a bar in renderSong, whatever the tempo.
  double bpm;
  std::vector<std::array<int, 4>> chords;  // root (bass) and three chord tones, one chord per bar
  bool drive;                              // match energy: kick, snare, 16th arpeggio
};

/// Renders bars of a song into a buffer whose tail wraps to its start, so it loops seamlessly.
ClipRef renderSong(const std::string& name, const Song& song) {
  const double beat = 60.0 / song.bpm, bar = 4 * beat;
  // The length is exactly the bars, with no spare time as the effects have: at 128 bpm a bar is
  // 1.875 s and eight make 15 s. Any extra would be heard as a gap at each repeat.
  Buffer b(bar * double(song.chords.size()), true);
  for (size_t c = 0; c < song.chords.size(); ++c) {
    const auto& ch = song.chords[c];
    const double t0 = bar * double(c);
    // Pad: soft triangles held through the bar, their release crossing into the next.
    for (int k = 1; k < 4; ++k)
      add(b, Tone{.start = t0,
                  .length = bar,
                  .freq = midi(ch[k]),
                  .amp = 0.07f,
                  .wave = Wave::Triangle,
                  .attack = 0.25f,
                  .release = 0.4f,
                  .vibratoHz = 4.5f,
                  .vibratoDepth = 0.003f});
    // Bass.
    const int hits = song.drive ? 8 : 2;
    // Eighth notes when driven, half notes otherwise. Sounding for 80 percent of the slot leaves a
    // small gap, so repeated notes on one pitch stay separate. h * bar comes first, which keeps
    // the division in double.
    for (int h = 0; h < hits; ++h)
      add(b, Tone{.start = t0 + h * bar / hits,
                  .length = bar / hits * 0.8,
                  .freq = midi(ch[0]),
                  .amp = song.drive ? 0.16f : 0.2f,
                  .wave = song.drive ? Wave::Triangle : Wave::Sine,
                  .attack = 0.005f,
                  .decay = song.drive ? 0.25f : 0.6f,
                  .release = 0.05f});
    // Arpeggio over the chord tones, an octave up.
    const int steps = song.drive ? 16 : 8;
    // Indices into the chord, leaving out 0, the bass. The pattern goes up and back, so its repeat
    // never strikes one index twice running: for 64, 69, 72 it plays 76, 81, 84, 81.
    static constexpr int order[] = {1, 2, 3, 2};
    // At 128 bpm a sixteenth is about 0.117 s, shorter than the 0.18 s note, so the notes overlap.
    // At 96 bpm an eighth is 0.3125 s and they stand apart.
    for (int s = 0; s < steps; ++s)
      add(b, Tone{.start = t0 + s * bar / steps,
                  .length = 0.18,
                  .freq = midi(ch[order[s % 4]] + 12),
                  .amp = song.drive ? 0.05f : 0.07f,
                  .wave = song.drive ? Wave::Square : Wave::Sine,
                  .decay = song.drive ? 0.05f : 0.12f,
                  .release = 0.05f});
    // Drums.
    for (int q = 0; q < 4; ++q) {
      const double tq = t0 + q * beat;
      if (song.drive) {
        add(b, Tone{.start = tq, .length = 0.14, .freq = 150, .freqEnd = 45, .amp = 0.35f, .decay = 0.06f});
        // Counting from 0, q of 1 and 3 are the second and fourth beats, the usual backbeat.
        if (q % 2 == 1)
          add(b, Noise{.start = tq, .length = 0.15, .amp = 0.18f, .decay = 0.05f, .highpass = 1200},
              uint32_t(11 + c * 4 + q));
      }
      // Half a beat after q, so the hats fall between the kicks. They play in the calm song too,
      // only quieter, and are its only percussion.
      add(b,
          Noise{.start = tq + beat / 2,
                .length = 0.04,
                .amp = song.drive ? 0.06f : 0.035f,
                .decay = 0.012f,
                .highpass = 6000},
          uint32_t(101 + c * 4 + q));
    }
  }
  return finish(name, std::move(b), 0.8f);
}

// Four bars at 96 bpm, 2.5 s each, give a loop of 10 s.
ClipRef menuTheme() {
  // Cmaj7 Am7 Fmaj7 G6, unhurried.
  return renderSong(
      "menu_theme",
      Song{96, {{36, 64, 67, 71}, {45, 60, 64, 67}, {41, 64, 69, 72}, {43, 62, 64, 71}}, false});
}

// Bars five to eight keep the bass roots, while the lowest chord tone of each moves up an octave:
// 64, 69, 72 becomes 69, 72, 76. The second half sounds brighter over the same harmony.
ClipRef matchTheme() {
  // Am F C G, twice, the second time lifted.
  return renderSong("match_theme", Song{128,
                                        {{45, 64, 69, 72},
                                         {41, 65, 69, 72},
                                         {48, 64, 67, 72},
                                         {43, 62, 67, 71},
                                         {45, 69, 72, 76},
                                         {41, 69, 72, 77},
                                         {48, 67, 72, 76},
                                         {43, 67, 71, 74}},
                                        true});
}

}  // namespace

pd::SoundDesign soundDesign() {
  pd::SoundDesign d;
  d.effectCount = sfx::kCount;
  d.effects = {
      {sfx::kClick, click},
      {sfx::kClose, close},
      {sfx::kGroundMiss, groundMiss},
      {sfx::kFever, fever},
      {sfx::kBlast, blast},
      {sfx::kRoundScore, shotScore},
      {sfx::kSpecialPegHit, specialHit},
      {sfx::kWin, winJingle},
      {sfx::kBoosterRelease, boosterRelease},
      {sfx::kExtraTime, extraTime},
      {sfx::kLose, loseJingle},
      {sfx::kScoreCounter, scoreCounter},
      {sfx::kMultiball, multiball},
      {sfx::kPrizeBasket, prizeBasket},
      {sfx::kBonusPegHit, bonusHit},
      {sfx::kFinalScore, finalScore},
      {sfx::kBasketCatch, basketCatch},
      {sfx::kCannonFire, cannon},
      {sfx::kBiggerBasket, biggerBasket},
      {sfx::kPlayButton, playButton},
      {sfx::kDoubleScore, doubleScore},
      {sfx::kLowTime, lowTime},
      {sfx::kTimeUp, timeUp},
      {sfx::kBouncer, bumper},
      {sfx::kPegRemoved, pegPop},
      {sfx::kOrangePegHit, orangeHit},
      {sfx::kWoodPegHit, woodKnock},
      {sfx::kIronPegHit, ironClank},
  };
  // The bound is inclusive, so the chain takes kNormalChainSteps + 1 consecutive sound numbers,
  // which no entry above may use. i is captured by value because the maker is called after this
  // loop has ended.
  for (int i = 0; i <= sfx::kNormalChainSteps; ++i)
    d.effects.emplace_back(sfx::kNormalPegChain + i, [i] { return chime(i); });
  // Indexing does not grow a vector, so the resize must come first, and both track constants must
  // be below 2.
  d.music.resize(2);
  d.music[music::kMenuTrack] = menuTheme;
  d.music[music::kMatchTrack] = matchTheme;
  // Makers are appended in order, so a taunt's number is its position in the list.
  for (int k = 0; k < taunt::kCount; ++k) d.taunts.emplace_back([k] { return tauntClip(k); });
  return d;
}

}  // namespace pegdrop
