#pragma once
// The look of the slow-motion close-up: black bars slide over the board's edges as the camera
// zooms in and away as it zooms out.
namespace pd {
class Engine;
}

namespace pegdrop {

void buildCloseUpFrame(pd::Engine& e);

}  // namespace pegdrop
