#pragma once
// "Init", the boot scene: what lives for the whole run, then on to the menu.
namespace pd {
class Engine;
}

namespace pegdrop {

/// withBot: a bot plays (it lives as long as the run).
void buildBootScene(pd::Engine& e, bool withBot);

}  // namespace pegdrop
