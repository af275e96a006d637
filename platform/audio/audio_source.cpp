#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"

namespace pd {

namespace {
// A voice ends once it is within this many frames of its clip's end, so float sums of the
// frame steps cannot keep a clip alive a frame longer than its length.
constexpr double kEndSlack = 1e-3;
uint32_t nextVoiceId = 1;
}  // namespace

void AudioSource::onCreate() {
  ensureMixer();
}

void AudioSource::onDisable() {
  // Going for good (its scene ends, say), the source lets its one-shots finish: see detach.
  if (gameObject().pendingRemoval()) return;
  stop();
}

void AudioSource::ensureMixer() {
  if (mixer_) return;
  mixer_ = &Mixer::of(engine());
  slot_ = mixer_->attach(*this);
  sendParams();
}

void AudioSource::onDestroy() {
  if (mixer_) mixer_->detach(*this);
  mixer_ = nullptr;
  slot_ = -1;
  voices_.clear();
}

void AudioSource::sendParams() {
  if (!mixer_ || slot_ < 0) return;
  MixCommand c;
  c.kind = MixCommand::Params;
  c.slot = uint16_t(slot_);
  c.volume = volume_;
  c.pitch = pitch_;
  c.mute = mute_;
  c.reset = voices_.empty();
  mixer_->send(c);
}

void AudioSource::setVolume(float v) {
  v = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
  if (v == volume_) return;
  volume_ = v;
  sendParams();
}

void AudioSource::setPitch(float p) {
  p = std::isfinite(p) ? std::clamp(p, 0.f, kMaxPitch) : 1.f;
  if (p == pitch_) return;
  pitch_ = p;
  sendParams();
}

void AudioSource::setMute(bool m) {
  if (m == mute_) return;
  mute_ = m;
  sendParams();
}

void AudioSource::setClip(ClipRef c) {
  if (c == clip_) return;
  stopTrackVoice();
  clip_ = std::move(c);
}

void AudioSource::stopTrackVoice() {
  auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.track; });
  if (it == voices_.end()) return;
  if (mixer_ && slot_ >= 0) {
    MixCommand c;
    c.kind = MixCommand::StopVoice;
    c.slot = uint16_t(slot_);
    c.voice = it->id;
    mixer_->send(c);
  }
  voices_.erase(it);
}

namespace {
bool audible(const ClipRef& c) {
  return c && c->frames > 0 && c->rate > 0;
}
}  // namespace

void AudioSource::play() {
  if (!isActiveAndEnabled()) return;
  stopTrackVoice();
  if (!audible(clip_)) return;
  ensureMixer();
  startVoice(Voice{nextVoiceId++, clip_, 0.0, 1.f, loop_, true});
}

// Tells the mixer to start the voice (when the source has a mixer slot) and keeps track of it.
void AudioSource::startVoice(Voice v) {
  if (slot_ >= 0) {
    mixer_->retain(v.clip);
    MixCommand c;
    c.kind = MixCommand::Start;
    c.slot = uint16_t(slot_);
    c.voice = v.id;
    c.data = v.clip->samples.empty() ? nullptr : v.clip->samples.data();  // null: moves on unheard
    c.frames = uint32_t(v.clip->frames);
    c.step = float(v.clip->rate) / float(kAudioRate);
    c.loop = v.loop;
    c.scale = v.scale;
    mixer_->send(c);
  }
  voices_.push_back(std::move(v));
}

bool AudioSource::playOneShot(const ClipRef& clip, float volumeScale) {
  if (!isActiveAndEnabled() || !audible(clip)) return false;
  ensureMixer();
  volumeScale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.f, 1.f) : 0.f;
  startVoice(Voice{nextVoiceId++, clip, 0.0, volumeScale, false, false});
  return true;
}

void AudioSource::stop() {
  if (voices_.empty()) return;
  voices_.clear();
  if (mixer_ && slot_ >= 0) {
    // Stopping the slot's voices keeps its settings: they are sent again right after.
    MixCommand c;
    c.kind = MixCommand::StopSlot;
    c.slot = uint16_t(slot_);
    mixer_->send(c);
    sendParams();
  }
}

void AudioSource::advance(double realDt) {
  if (voices_.empty()) return;
  for (Voice& v : voices_) v.position += realDt * v.clip->rate * pitch_;
  std::erase_if(voices_, [](Voice& v) {
    const double n = double(v.clip->frames);
    if (v.loop) {
      v.position = std::fmod(v.position, n);
      return false;
    }
    return v.position >= n - kEndSlack;
  });
}

}  // namespace pd
