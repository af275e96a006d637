#pragma once
// Scene helpers: the audio objects as the scenes set them up, filled from the sound bank.
namespace pd {
class GameObject;
}

namespace pegdrop {

class OrvelAudioManager;
class SfxPlayer;

/// Tags obj "MusicPlayer" and gives it a music source and the music manager with every track.
OrvelAudioManager& AddMusicManager(pd::GameObject& obj);
/// Gives obj the two effect sources, the taunt source and the sound player with every clip.
SfxPlayer& AddSfxPlayer(pd::GameObject& obj);

}  // namespace pegdrop
