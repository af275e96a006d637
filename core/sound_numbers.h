#pragma once
// The sound numbers: indices into the sound player's clip list (SfxPlayer::availableSfx). This
// is the one table of them; the game plays them by these names and the sound design
// (audio/sound_design.cpp) makes a clip for each. Music and taunts have numbers of their own.
namespace pegdrop {

namespace sfx {
inline constexpr int kClick = 1;        // a button opens or confirms something
inline constexpr int kClose = 4;        // a panel closes, a cancel
inline constexpr int kGroundMiss = 7;   // a ball reaches the ground having touched nothing
inline constexpr int kFever = 8;        // the fever finish begins
inline constexpr int kBlast = 9;        // the blast booster
inline constexpr int kRoundScore = 13;  // a shot's score is announced
inline constexpr int kSpecialPegHit = 14;
inline constexpr int kWin = 16;             // won with no balls left
inline constexpr int kBoosterRelease = 17;  // a bonus peg releases a booster
inline constexpr int kExtraTime = 18;       // the extra-time booster
inline constexpr int kLose = 22;            // lost with mission pegs left
inline constexpr int kScoreCounter = 24;    // the tally's final-score counter starts
inline constexpr int kMultiball = 25;       // the multiball booster
inline constexpr int kPrizeBasket = 28;     // a ball lands in a bottom prize basket
inline constexpr int kBonusPegHit = 33;     // also each line the tally presents
inline constexpr int kFinalScore = 42;      // the tally's count ends
inline constexpr int kBasketCatch = 44;     // the moving basket catches a ball
inline constexpr int kCannonFire = 45;
inline constexpr int kBiggerBasket = 46;  // the bigger-basket booster
inline constexpr int kPlayButton = 47;    // the menu's play button
inline constexpr int kDoubleScore = 48;   // the double-score booster
inline constexpr int kLowTime = 50;       // under 10 s on the clock
inline constexpr int kTimeUp = 51;
inline constexpr int kBouncer = 53;  // a ball hits a bumper
inline constexpr int kPegRemoved = 58;
inline constexpr int kOrangePegHit = 62;
inline constexpr int kWoodPegHit = 63;        // every hit
inline constexpr int kIronPegHit = 64;        // every hit
inline constexpr int kNormalPegChain = 65;    // a normal peg: 65 + the touch chain before it ...
inline constexpr int kNormalChainSteps = 14;  // ... at most 14 more (65 to 79)
/// Numbers 0 .. kCount - 1 may be played; the ones not named here stay silent.
inline constexpr int kCount = 80;
}  // namespace sfx

namespace music {
inline constexpr int kMenuTrack = 0;  // plays from start-up
inline constexpr int kMatchTrack = 1;
}  // namespace music

namespace taunt {
inline constexpr int kCount = 3;
}  // namespace taunt

}  // namespace pegdrop
