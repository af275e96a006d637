#pragma once
// How long a recording of this game may run: one match at its longest, with room to spare.
#include "platform/host/recording_bounds.h"

namespace pegdrop {

/// The bounds verify and replay hold a recording to, from the match's own limits.
pd::RecordingBounds recordingBounds();

}  // namespace pegdrop
