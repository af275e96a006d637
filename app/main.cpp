/*
 * Hands the command line, the scene registration and the recording limits to the platform's
 * runner.
 */
#include "app/game_scenes.h"
#include "app/recording_bounds.h"
#include "platform/host/run.h"

int main(int argc, char** argv) {
  return pd::runGame(argc, argv, pegdrop::registerGameScenes, pegdrop::recordingBounds());
}
