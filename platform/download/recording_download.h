#pragma once
// Handing the player the run's recording to keep (in a browser: a download). An engine service
// only where such a hand-over exists; the screens that offer it look for it, and show nothing
// otherwise. Reach it with engine.service<pd::RecordingDownload>().
//
// A request is served after the frame that made it: a recording and its trace digest describe
// whole frames, so the one cut in the middle of a frame would not verify.
namespace pd {

class RecordingDownload {
 public:
  /// Asks for the recording as it stands at the end of this frame.
  void request() { pending_ = true; }
  /// For the host, after each frame: true once for each frame that asked.
  bool takeRequest() {
    const bool was = pending_;
    pending_ = false;
    return was;
  }

 private:
  bool pending_ = false;
};

}  // namespace pd
