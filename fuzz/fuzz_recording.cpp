// Any text handed over as a recording: either refused, or its options, set as a replay sets
// them, name no file to read or write, no bot and no limit. Never a crash, never an exception.
#include <cstdint>
#include <string_view>

#include "platform/host/options.h"
#include "platform/host/recording.h"
#include "platform/host/replayable_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pd::RecordingInfo info;
  if (auto err = pd::readRecordingInfo(text, info)) {
    if (!err->starts_with("line ")) __builtin_trap();
    return 0;
  }
  pd::Options o;
  for (auto& [name, value] : info.options)
    if (!pd::setReplayableOption(name, value, o).empty()) __builtin_trap();  // accepted, then refused
  const pd::Options fresh;
  if (!o.script.empty() || !o.record.empty() || !o.prefs.empty() || !o.log.empty() || !o.trace.empty() ||
      !o.dataDir.empty() || !o.screenshot.empty() || !o.soundsDir.empty() || !o.level.empty())
    __builtin_trap();
  if (o.bot || o.headless != fresh.headless || o.frames || o.seconds || o.dt != fresh.dt || o.replaying ||
      o.fullscreen)
    __builtin_trap();
  return 0;
}
