#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/wav_writer.h"
#include "platform/engine/engine.h"

namespace pd {

struct Mixer::Voice {
  const float* data = nullptr;
  uint32_t frames = 0, id = 0;
  uint16_t slot = 0;
  bool active = false, loop = false;
  // Clip frames in 32.32 fixed point: moving on by n output frames is exact, mixed or not.
  uint64_t pos = 0;
  float step = 1, scale = 1;
  // A one-shot of a removed source plays on alone, at the level and pitch it had.
  bool orphan = false;
  float ownGain = 1, ownPitch = 1;
};

namespace {

constexpr int kFracBits = 32;
constexpr float kFracUnit = 1.f / 4294967296.f;

uint64_t fixedStep(float step, float pitch) {
  return uint64_t(std::llround(double(step) * pitch * double(uint64_t(1) << kFracBits)));
}

}  // namespace

struct Mixer::Slot {
  float volume = 1, pitch = 1;
  bool mute = false;
  float gain = 1;  // the gain reached at the end of the last block; ramps toward volume
};

/// What render's loop does to a voice over frames samples, in closed form: it stops at the
/// first sample that starts at or past the end, or wraps a loop there.
void Mixer::moveOn(Voice& v, int frames) const {
  const uint64_t step = fixedStep(v.step, v.orphan ? v.ownPitch : rslots_[v.slot].pitch);
  const uint64_t end = uint64_t(v.frames) << kFracBits;
  if (!v.loop || end == 0) {
    if (v.pos >= end) {
      v.active = false;
    } else if (step > 0 && (end - v.pos + step - 1) / step < uint64_t(frames)) {
      v.pos += (end - v.pos + step - 1) / step * step;
      v.active = false;
    } else {
      v.pos += uint64_t(frames) * step;
    }
  } else {
    v.pos = (v.pos + uint64_t(frames - 1) * step) % end + step;
  }
}

Mixer::Mixer(Engine& engine, AudioOutput output)
    : engine_(engine),
      output_(output),
      slots_(kMaxSources, nullptr),
      queue_(new MixCommand[kQueueSize]),
      voices_(new Voice[kMaxVoices]),
      rslots_(new Slot[kMaxSources]) {}

Mixer::~Mixer() {
  for (AudioSource* s : sources_) s->mixer_ = nullptr, s->slot_ = -1;
}

Mixer& Mixer::of(Engine& engine) {
  if (Mixer* m = engine.service<Mixer>()) return *m;
  Mixer& m = engine.provide(std::make_unique<Mixer>(engine, AudioOutput::Null));
  engine.addSystem(&m);
  return m;
}

// --- game thread -------------------------------------------------------------------------------

int Mixer::attach(AudioSource& s) {
  sources_.push_back(&s);
  auto free = std::find(slots_.begin(), slots_.end(), nullptr);
  if (free == slots_.end()) {
    if (!warnedSlots_) engine_.log().warning("audio: more than 128 audio sources; the extra ones are silent");
    warnedSlots_ = true;
    return -1;
  }
  *free = &s;
  return int(free - slots_.begin());
}

void Mixer::detach(AudioSource& s) {
  std::erase(sources_, &s);
  if (s.slot_ >= 0) {
    MixCommand c;
    c.kind = MixCommand::ReleaseSlot;
    c.slot = uint16_t(s.slot_);
    send(c);
    slots_[s.slot_] = nullptr;
  }
}

void Mixer::retain(const ClipRef& c) {
  // A handful of clips per run: a linear search is cheaper than a set.
  if (std::find(retained_.begin(), retained_.end(), c) == retained_.end()) retained_.push_back(c);
}

void Mixer::send(const MixCommand& c) {
  uint32_t w = write_.load(std::memory_order_relaxed);
  if (w - read_.load(std::memory_order_acquire) >= kQueueSize) {
    ++dropped_;
    return;
  }
  queue_[w % kQueueSize] = c;
  write_.store(w + 1, std::memory_order_release);
}

void Mixer::beginFrame() {
  const double dt = engine_.time().realDeltaTime();
  for (AudioSource* s : sources_) s->advance(dt);  // only moves its own voices on
  if (output_ != AudioOutput::Null && output_ != AudioOutput::File) return;
  // The null output moves its voices on as real time passes, so they end with the clips; with
  // nobody to hear them their samples are not mixed. Moving on is exact however the time is
  // cut, and every command of the frame is already queued: one call does. The file output
  // mixes the same frames, so the game sees its sounds end just as with the null output.
  nullBacklog_ += dt * kAudioRate;
  if (const int n = int(std::min<double>(nullBacklog_, 1 << 30)); n > 0) {
    if (output_ == AudioOutput::File && file_) {
      fileBlock_.resize(size_t(n) * kChannels);
      mix(fileBlock_.data(), n);
      file_->write(fileBlock_.data(), n);
    } else {
      advance(n);
    }
    nullBacklog_ -= n;
  }
}

// --- audio thread ------------------------------------------------------------------------------

void Mixer::applyCommands() {
  uint32_t r = read_.load(std::memory_order_relaxed);
  const uint32_t w = write_.load(std::memory_order_acquire);
  for (; r != w; ++r) {
    const MixCommand& c = queue_[r % kQueueSize];
    switch (c.kind) {
      case MixCommand::Start: {
        Voice* v =
            std::find_if(voices_.get(), voices_.get() + kMaxVoices, [](const Voice& x) { return !x.active; });
        if (v == voices_.get() + kMaxVoices) break;  // all busy: this sound is dropped
        *v = Voice{c.data, c.frames, c.voice, c.slot, true, c.loop, 0, c.step, c.scale};
        break;
      }
      case MixCommand::StopVoice:
        for (int i = 0; i < kMaxVoices; ++i)
          if (voices_[i].active && voices_[i].id == c.voice) voices_[i].active = false;
        break;
      case MixCommand::StopSlot:
        for (int i = 0; i < kMaxVoices; ++i)
          if (voices_[i].active && !voices_[i].orphan && voices_[i].slot == c.slot) voices_[i].active = false;
        rslots_[c.slot] = Slot{};
        break;
      case MixCommand::ReleaseSlot:
        // The source is gone (its scene ended, say): its loop stops, but a click or a chime
        // already started is heard to its end, as it would have been.
        for (int i = 0; i < kMaxVoices; ++i) {
          Voice& v = voices_[i];
          if (!v.active || v.orphan || v.slot != c.slot) continue;
          if (v.loop) {
            v.active = false;
            continue;
          }
          const Slot& s = rslots_[c.slot];
          v.orphan = true;
          v.ownGain = s.mute ? 0.f : s.gain;
          v.ownPitch = s.pitch;
        }
        rslots_[c.slot] = Slot{};
        break;
      case MixCommand::Params: {
        Slot& s = rslots_[c.slot];
        s.volume = c.volume;
        s.pitch = c.pitch;
        s.mute = c.mute;
        if (c.reset) s.gain = c.mute ? 0.f : c.volume;  // a new source starts at its level, not with a ramp
        break;
      }
    }
  }
  read_.store(r, std::memory_order_release);
}

void Mixer::setFileOutput(std::unique_ptr<WavWriter> file) {
  file_ = std::move(file);
  output_ = AudioOutput::File;
}

void Mixer::render(float* out, int frames) {
  mix(out, frames);
  for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

void Mixer::mix(float* out, int frames) {
  applyCommands();
  std::fill(out, out + size_t(frames) * kChannels, 0.f);
  if (frames <= 0) return;
  for (int vi = 0; vi < kMaxVoices; ++vi) {
    Voice& v = voices_[vi];
    if (!v.active) continue;
    if (!v.data) {  // a clip made without its samples
      moveOn(v, frames);
      continue;
    }
    const Slot own{v.ownGain, v.ownPitch, false, v.ownGain};
    const Slot& s = v.orphan ? own : rslots_[v.slot];
    // Volume changes ramp over the block, so a fade or a mute never clicks.
    const float target = s.mute ? 0.f : s.volume;
    const float dg = (target - s.gain) / float(frames);
    const uint64_t step = fixedStep(v.step, s.pitch);
    const uint64_t end = uint64_t(v.frames) << kFracBits;
    for (int i = 0; i < frames; ++i) {
      if (v.pos >= end) {
        if (!v.loop || end == 0) {
          v.active = false;
          break;
        }
        v.pos %= end;
      }
      const uint32_t k = uint32_t(v.pos >> kFracBits);
      const float frac = float(uint32_t(v.pos)) * kFracUnit;
      const float a = v.data[k];
      const float b = k + 1 < v.frames ? v.data[k + 1] : (v.loop ? v.data[0] : 0.f);
      const float x = (a + (b - a) * frac) * v.scale * (s.gain + dg * float(i));
      out[2 * i] += x;
      out[2 * i + 1] += x;
      v.pos += step;
    }
  }
  settleGains();
  limit(out, frames);
}

// Effects that start together (a peg's chime, the orange peg's hit, the cannon) add up past
// full scale: the gain drops at once to hold the peak at the ceiling, and comes back over about
// a quarter of a second, so a busy moment is a little quieter instead of clipped.
void Mixer::limit(float* out, int frames) {
  constexpr float kRelease = 1.f / (0.25f * float(kAudioRate));
  for (int i = 0; i < frames; ++i) {
    const float peak = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
    if (peak * limiterGain_ > kCeiling) limiterGain_ = kCeiling / peak;
    out[2 * i] *= limiterGain_;
    out[2 * i + 1] *= limiterGain_;
    limiterGain_ += (1.f - limiterGain_) * kRelease;
  }
}

void Mixer::advance(int frames) {
  applyCommands();
  if (frames <= 0) return;
  for (int vi = 0; vi < kMaxVoices; ++vi)
    if (voices_[vi].active) moveOn(voices_[vi], frames);
  settleGains();
}

void Mixer::settleGains() {
  for (int i = 0; i < kMaxSources; ++i) rslots_[i].gain = rslots_[i].mute ? 0.f : rslots_[i].volume;
}

int Mixer::renderingVoices() const {
  int n = 0;
  for (int i = 0; i < kMaxVoices; ++i) n += voices_[i].active;
  return n;
}

}  // namespace pd
