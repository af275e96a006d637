#include "platform/host/run.h"
#include "scenes/game_scenes.h"

int main(int argc, char** argv) {
  return pd::runGame(argc, argv, pegdrop::registerGameScenes);
}
