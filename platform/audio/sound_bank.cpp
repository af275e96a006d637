/*
 * Fills a SoundBank's three clip lists, either by running a design's makers or by taking over
 * finished lists, and lets numbered .wav files replace effects afterwards. When samples are made,
 * the music is started first and collected after the effects, and the taunts come last. A position
 * in the effect list is the sound number, so a slot without a clip stays null instead of being
 * left out.
 */
#include "platform/audio/sound_bank.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <future>
#include <system_error>

#include "platform/audio/synth.h"
#include "platform/engine/log.h"

namespace pd {

// The effect list gets its full size up front, all null; a negative effectCount gives an empty
// list. If two makers share a number, the later one wins.
SoundBank::SoundBank(const SoundDesign& design, Samples samples)
    : sfx_(size_t(std::max(design.effectCount, 0))) {
  if (samples == Samples::LengthsOnly) {
    synth::LengthsOnly measuring;
    for (const auto& [id, make] : design.effects)
      if (id >= 0 && id < int(sfx_.size())) sfx_[id] = make();
    for (const SoundDesign::Maker& make : design.music) music_.push_back(make());
    for (const SoundDesign::Maker& make : design.taunts) taunts_.push_back(make());
    return;
  }
  // The music is most of the work: each track is made on a thread of its own meanwhile (in a
  // page, which has no threads, in turn).
#ifdef __EMSCRIPTEN__
  constexpr std::launch kTrackLaunch = std::launch::deferred;
#else
  constexpr std::launch kTrackLaunch = std::launch::async;
#endif
  std::vector<std::future<ClipRef>> tracks;
  for (const SoundDesign::Maker& make : design.music) {
    try {
      tracks.push_back(std::async(kTrackLaunch, make));
    } catch (const std::system_error&) {
      // No thread could be started, so this maker runs inside get() below, on the calling thread.
      tracks.push_back(std::async(std::launch::deferred, make));
    }
  }
  // These makers can run at the same time as the music makers, so the two must not share unguarded
  // state.
  for (const auto& [id, make] : design.effects)
    if (id >= 0 && id < int(sfx_.size())) sfx_[id] = make();
  // Collecting in design order keeps the index equal to the music number, whichever track finishes
  // first.
  for (auto& t : tracks) music_.push_back(t.get());
  for (const SoundDesign::Maker& make : design.taunts) taunts_.push_back(make());
}

SoundBank::SoundBank(std::vector<ClipRef> sfx, std::vector<ClipRef> music, std::vector<ClipRef> taunts)
    : sfx_(std::move(sfx)), music_(std::move(music)), taunts_(std::move(taunts)) {}

int SoundBank::loadOverrides(const std::string& dir, Log& log) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    log.warning(fmt::format("--sounds {}: not a folder; the synthesized sounds are used", dir));
    return 0;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) files.push_back(e.path());
  // Directory order is unspecified; sorting settles which file wins when two name the same sound.
  // 01.wav comes before 1.wav, so 1.wav is the one kept.
  std::sort(files.begin(), files.end());
  int replaced = 0;
  for (const fs::path& p : files) {
    const std::string stem = p.stem().string(), shown = p.string();
    // Hidden files are passed over without a warning.
    if (!stem.empty() && stem[0] == '.') continue;
    int id = -1;
    auto [end, err] = std::from_chars(stem.data(), stem.data() + stem.size(), id);
    // The whole stem must be the number: 7b stops at the b and is refused. The extension is
    // compared by case, so 3.WAV is ignored too.
    if (p.extension() != ".wav" || err != std::errc() || end != stem.data() + stem.size() || id < 0 ||
        id >= int(sfx_.size())) {
      log.warning(fmt::format("--sounds: {}: ignored; sound files are named by sound number, 0.wav to {}.wav",
                              shown, int(sfx_.size()) - 1));
      continue;
    }
    std::string why;
    ClipRef clip = loadWav(shown, why);
    if (!clip) {
      log.warning(fmt::format("--sounds: {}: {}; {}", shown, why,
                              sfx_[id] ? fmt::format("the synthesized sound {} is kept", id)
                                       : fmt::format("sound {} stays empty", id)));
      continue;
    }
    // The slot may have been empty: a file can supply a sound that the design has no maker for.
    sfx_[id] = std::move(clip);
    ++replaced;
  }
  return replaced;
}

}  // namespace pd
