#pragma once
// How far the end of a match has gone, free of the engine. GameManager keeps one and acts on
// its answers: what an entry of Gameover does, what ended a lost match, whether a clear of the
// mission still wins, and whether the fever's blind shots leave the last Gameover to a shot end.
//
// Gameover's triggers can coincide: the last ball of the stock clearing the mission (its shot
// end and the win's delayed call), the clock running out within the 1.5 s before the win's
// call, the player firing during those 1.5 s, a ball still in flight after a loss by time
// hitting the last orange pegs, the editor's forced win. So a later entry only moves the
// ending forward:
// - the first entry of a win with balls left starts the fever finish; entries while its blind
//   shots are fired change nothing, so they are fired once, for the balls left at that moment;
// - the first entry that shows an outro (the fever's last shot end, a win with no ball left,
//   or a loss) is the last: one outro, one tally panel, one submission;
// - an ending once shown stands: a clear after a loss is shown neither wins nor earns the
//   clear bonus.
// Every step but None cancels the Gameover calls still pending.
#include <string>

namespace pegdrop {

class MatchEnding {
 public:
  enum class Stage { Play, Fever, Outro };

  /// What one entry of Gameover does.
  enum class Step {
    None,           ///< the ending is already past this point
    Fever,          ///< a win with balls left: the prize baskets and the blind shots
    WinOutro,       ///< a win with no ball left, with the win sound
    QuietWinOutro,  ///< the win outro after a fever finish, which had its own sound
    LoseOutro,
  };

  /// What ended a lost match.
  enum class LossCause { Quit, Time, Balls };

  /// The match as Gameover finds it.
  struct Facts {
    bool missionCleared = false;
    int ballsInStock = 0;
    bool endedWithFever = false;
    /// The time-up has left the clock at 0.
    bool clockRunOut = false;
  };

  /// The step of a Gameover entered now; moves the stage.
  Step Gameover(const Facts& f) {
    if (stage_ == Stage::Outro) return Step::None;
    if (f.missionCleared && f.ballsInStock > 0) {
      if (stage_ == Stage::Fever) return Step::None;
      stage_ = Stage::Fever;
      return Step::Fever;
    }
    stage_ = Stage::Outro;
    if (!f.missionCleared) {
      // A quit runs the clock out too, so it is asked first.
      lossCause_ = quitConfirmed_ ? LossCause::Quit : f.clockRunOut ? LossCause::Time : LossCause::Balls;
      return Step::LoseOutro;
    }
    return f.endedWithFever ? Step::QuietWinOutro : Step::WinOutro;
  }

  /// The player confirmed leaving a running match (which then ends through the clock).
  void QuitConfirmed() { quitConfirmed_ = true; }
  /// What ended the match, once Gameover has taken the loss outro's step.
  LossCause lossCause() const { return lossCause_; }
  /// The loss outro's title: the cause, or a near miss when one orange peg was left.
  static std::string LoseTitle(LossCause cause, int missionPegsLeft) {
    if (cause == LossCause::Quit) return "Match left";
    if (missionPegsLeft == 1) return "So close!";
    return cause == LossCause::Time ? "Out of time" : "Out of balls";
  }

  /// Whether every orange peg down now wins: not once a loss is shown.
  bool ClearWins(bool missionCleared) const { return stage_ != Stage::Outro || missionCleared; }

  /// A blind shot of the fever finish left the cannon.
  void BlindShotFired() { blindShotInPlay_ = true; }
  /// The last ball in play is gone.
  void ShotEnded() { blindShotInPlay_ = false; }
  /// After the fever's blind shots: Gameover is the match's own to call when the stock is
  /// empty and no blind ball is left whose shot end would call it.
  bool GameoverAfterBlindShots(int ballsInStock) const { return ballsInStock <= 0 && !blindShotInPlay_; }

  Stage stage() const { return stage_; }

 private:
  Stage stage_ = Stage::Play;
  bool quitConfirmed_ = false;
  LossCause lossCause_ = LossCause::Balls;
  bool blindShotInPlay_ = false;
};

}  // namespace pegdrop
