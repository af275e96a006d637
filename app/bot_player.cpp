#include "app/bot_player.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/scene_names.h"
#include "boosters/booster_button_controller.h"
#include "boosters/boosters_controller.h"
#include "core/tags.h"
#include "match/game_manager.h"
#include "physics/basket.h"
#include "physics/cannon_controller.h"
#include "physics/peg_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/named_methods.h"
#include "platform/tournament/screens.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/raycast.h"
#include "results/gameover_panel_controller.h"
#include "ui/menu_controller.h"

namespace pegdrop {

namespace {

constexpr int kMostCorrections = 4;
// The lit pegs of the last shot go 0.1 s apart; the next shot waits for them, up to this long.
constexpr double kLongestSettle = 2.5;
// A tap fires in the second frame after it is queued.
constexpr int kTapFrames = 2;
// Once aimed, a shot meant for the basket waits up to half the basket's cycle for the moment the
// real aim's path is caught (the plan itself waits at most 2 s; this found more catches).
constexpr double kLongestCatchWait = 4.0;
// Clock seconds kept for each ball still to shoot; the rest may go on waiting for the basket.
constexpr double kSecondsPerShot = 7.0;
// Boosters: extra time when the clock is this low, multiball this early in a shot, the blast
// when this many unhit orange pegs are within its reach.
constexpr float kLowClock = 20;
constexpr double kMultiballFrom = 0.1, kMultiballUntil = 0.8;
constexpr float kMultiballBelow = -1;
constexpr int kBlastOrangePegs = 2;
constexpr double kGoodShot = 12;

struct ReleasedBooster {
  BoosterTypes kind;
  pd::Vec2 at;
};

// The booster buttons on screen that can still be used, as a person sees them.
std::vector<ReleasedBooster> releasedBoosters(const pd::Engine& e) {
  std::vector<ReleasedBooster> out;
  for (int k = 0;; ++k) {
    auto at = pd::locateButton(e, PD_NAME(BoosterButtonController, UseThisBooster), k);
    if (!at) break;
    for (const pd::UiHit& hit : pd::raycastUi(e, *at)) {
      const BoosterButtonController* b = nullptr;
      for (const pd::GameObject* o = hit.object; o && !b; o = o->parent())
        b = o->get<BoosterButtonController>();
      if (!b) continue;
      if (b->isActivated && !b->isConsumed) out.push_back({b->boosterID, *at});
      break;
    }
  }
  return out;
}

// Whether the bar holds a button of this kind released and not yet used: every button the
// screen can show is one of the bar's, so without one the screen has none either.
bool readyOnBar(const BoostersController& bar, BoosterTypes kind) {
  for (int slot = 0; slot < int(bar.consumableBoosters.size()); ++slot)
    if (const BoosterButtonController* b = bar.ButtonAt(slot);
        b && b->boosterID == kind && b->isActivated && !b->isConsumed)
      return true;
  return false;
}

bool litPegsRemain(const pd::Engine& e) {
  for (pd::GameObject* p : e.findAllWithTag(tags::kPeg))
    if (auto* peg = p->get<PegController>(); peg && peg->isHit) return true;
  return false;
}

}  // namespace

bool BotPlayer::press(const std::string& handler) {
  auto& locate = engine().automation().locateButton;
  if (!locate || hand_.busy()) return false;
  auto at = locate(handler, 0);
  if (!at) return false;
  hand_.click(*at);
  return true;
}

void BotPlayer::update() {
  const double now = engine().time().realtime();
  if (engine().sceneName() != kGameScene) {
    shot_ = Shot::Plan;
    playMenus(now);
  } else if (!played_) {
    played_ = true;
  } else if (GameManager::isGameFinished) {
    const auto* tally = GameoverPanelController::instance;
    if (tally && tally->gameObject().activeInHierarchy()) {
      if (tallySince_ < 0) tallySince_ = now;
      if (now - tallySince_ >= kWatchTally && now >= nextActionAt_ &&
          press(PD_NAME(GameManager, ClickOnSubmitButton)))
        nextActionAt_ = now + kPause;
    }
  } else if (GameManager::isGameStarted) {
    playShot();
    useBoosters();
  }
  // Gestures begun in this update already give this frame's input.
  hand_.step(engine());
}

void BotPlayer::playMenus(double now) {
  // A scene just reached is looked at a moment before anything on it is pressed.
  if (engine().sceneLoads() != sceneSeen_) {
    sceneSeen_ = engine().sceneLoads();
    nextActionAt_ = now + kPause;
  }
  if (now < nextActionAt_ || hand_.busy()) return;
  // A press that opens another scene waits for it; one that led nowhere is made again later.
  auto pressAndWait = [&](const char* handler) {
    nextActionAt_ = now + (press(handler) ? kSceneWait : kPause);
  };
  const std::string& scene = engine().sceneName();
  const pd::Tournament* t = engine().service<pd::Tournament>();
  if (scene == kMenuScene) {
    pressAndWait(PD_NAME(MenuController, ClickOnPlayButton));
  } else if (scene == pd::Tournament::kProgressionRoomScene) {
    pressAndWait(PD_NAME(pd::PlatformProgressionRoom, ClickOnBack));
  } else if (scene == pd::Tournament::kScene && t) {
    if (!played_ && t->screen() == pd::PlatformScreen::Lobby) {
      pressAndWait(PD_NAME(pd::PlatformLobby, ClickOnPlayMatch));
    } else if (!played_) {
      pressAndWait(PD_NAME(pd::PlatformResults, ClickOnContinue));  // the results of a match before the bot's
    } else if (resultsSince_ < 0) {
      resultsSince_ = now;  // one match a run: after its results, the bot is done
    } else if (now - resultsSince_ >= kLinger) {
      finish();
    }
  }
}

void BotPlayer::playShot() {
  CannonController* cannon = CannonController::instance;
  if (!cannon) return;
  const double t = engine().time().time();
  const double frame = engine().time().deltaTime();
  const bool ready = CannonController::canShoot && CannonController::ballsInScene == 0 &&
                     GameManager::currentBalls > 0 && !hand_.busy();
  switch (shot_) {
    case Shot::Plan: {
      if (!ready) return;
      if (settledAt_ < 0) settledAt_ = t;
      if (litPegsRemain(engine()) && t - settledAt_ < kLongestSettle) return;
      settledAt_ = -1;
      const bot::Board board = bot::Board::read(engine());
      if (board.pegs.empty()) return;
      nearby_.emplace(board);
      plan_ = bot::chooseShot(board, *nearby_, context(t + 10 * frame));
      target_ = plan_.flight.pegs.empty() ? nullptr : board.pegs[plan_.flight.pegs[0].peg].object;
      targetMet_ = false;
      corrections_ = 0;
      shot_ = Shot::Aim;
      return;
    }
    case Shot::Aim: {
      if (!ready || std::abs(cannon->pendingRotation()) > 0.01f) return;
      const float off = plan_.aim - cannon->Aim();
      if (std::abs(off) > kAimTolerance && corrections_++ < kMostCorrections) {
        hand_.swipe(off / cannon->rotationSpeedRatio);
        return;
      }
      // Aimed. When the basket is to catch it, the shot waits until the basket will be there.
      fireAt_ = t;
      const bot::Board board = bot::Board::read(engine());
      if (!nearby_ || !nearby_->fits(board)) nearby_.emplace(board);  // something moved since the plan
      const bot::Flight f =
          bot::fly(board, *nearby_, board.muzzleAt(cannon->Aim()), board.launchVelocity(cannon->Aim()));
      const double soon = t + kTapFrames * frame;
      const bool wanted = plan_.wait > 0 || bot::basketCatches(board, plan_.flight, soon);
      const double longest = std::min(kLongestCatchWait, context(soon).spareTime);
      for (double w = 0; wanted && frame > 0 && w <= longest; w += frame) {
        if (bot::basketCatches(board, f, soon + w)) {
          fireAt_ = t + w;
          break;
        }
      }
      shot_ = Shot::Fire;
      return;
    }
    case Shot::Fire:
      if (!ready) return;
      if (t + 1e-9 < fireAt_) return;
      hand_.tap(bot::Hand::kBoardMiddle);
      firedAt_ = t;
      shot_ = Shot::Flying;
      return;
    case Shot::Flying: {
      // A peg lit or gone has been met.
      const pd::GameObject* target = target_.get();
      const PegController* peg = target ? target->get<PegController>() : nullptr;
      if (!target || (peg && peg->isHit)) targetMet_ = true;
      // Over once the cannon has taken the ball and given shooting back.
      if (!CannonController::canShoot || CannonController::ballsInScene > 0) return;
      if (t - firedAt_ <= kTapFrames * frame + 0.05) return;
      if (!targetMet_) misses_.push_back({plan_.aim, target_});
      shot_ = Shot::Plan;
      return;
    }
  }
}

bot::ShotContext BotPlayer::context(double earliest) {
  bot::ShotContext c;
  c.earliest = earliest;
  c.spareTime = GameManager::remainingTime - kSecondsPerShot * GameManager::currentBalls;
  if (const pd::Tournament* t = engine().service<pd::Tournament>())
    c.spreadSeed = pd::splitMix64(spreadState_ = spreadState_ ? spreadState_ : t->currentMatch().seed) | 1;
  std::erase_if(misses_, [](const auto& m) { return !m.second; });
  for (const auto& [aim, target] : misses_) c.misses.push_back({aim, target.get()});
  return c;
}

bool BotPlayer::pressBooster(BoosterTypes kind) {
  if (hand_.busy()) return false;
  for (const ReleasedBooster& b : releasedBoosters(engine())) {
    if (b.kind != kind) continue;
    hand_.click(b.at);
    return true;
  }
  return false;
}

void BotPlayer::useBoosters() {
  const BoostersController* bar = BoostersController::instance;
  if (hand_.busy() || !bar) return;
  // What the screen shows is looked through only when the bar holds a booster of the kind
  // ready and the moment calls for it: the bar is cheap to read, the screen is not, and only
  // the screen says whether a person could see and press the button.
  std::optional<std::vector<ReleasedBooster>> released;
  auto has = [&](BoosterTypes k) {
    if (!readyOnBar(*bar, k)) return false;
    if (!released) released = releasedBoosters(engine());
    for (const ReleasedBooster& b : *released)
      if (b.kind == k) return true;
    return false;
  };
  CannonController* cannon = CannonController::instance;
  const pd::GameObject* ball = cannon ? cannon->currentBall.get() : nullptr;
  const bool inFlight =
      shot_ == Shot::Flying && CannonController::ballsInScene > 0 && ball && !ball->pendingRemoval();
  const bool lastBall = GameManager::currentBalls == 0;
  // Extra time when the clock runs low, or on the last ball: what is left of it scores.
  if ((GameManager::remainingTime < kLowClock || (inFlight && lastBall)) && has(BoosterTypes::ExtraTime) &&
      pressBooster(BoosterTypes::ExtraTime))
    return;
  if (!inFlight) return;
  const double flying = engine().time().time() - firedAt_;
  if (flying < 0.5 && (plan_.value >= kGoodShot || GameManager::currentBalls <= 1) && has(BoosterTypes::Score2X) &&
      pressBooster(BoosterTypes::Score2X))
    return;
  // Multiball early, while the ball is high: the extra balls fly up and come down through the board.
  if (flying > kMultiballFrom && ball->position().y > kMultiballBelow && (flying < kMultiballUntil || lastBall) &&
      has(BoosterTypes::Multiball) && pressBooster(BoosterTypes::Multiball))
    return;
  if (ball->position().y < -2 && Basket::instance && !Basket::instance->isBigger() &&
      has(BoosterTypes::BiggerBucket) && pressBooster(BoosterTypes::BiggerBucket))
    return;
  if (readyOnBar(*bar, BoosterTypes::Blast)) {
    int near = 0, left = 0;
    for (pd::GameObject* p : engine().findAllWithTag(tags::kPeg)) {
      auto* peg = p->get<PegController>();
      if (!peg || peg->isHit || peg->pegType != PegTypes::Orange) continue;
      ++left;
      near += pd::distance(p->position(), ball->position()) <= BoostersController::blastRadius * 0.9f;
    }
    if ((near >= kBlastOrangePegs || (near > 0 && (left <= 3 || lastBall))) && has(BoosterTypes::Blast))
      pressBooster(BoosterTypes::Blast);
  }
}

void BotPlayer::finish() {
  const pd::Tournament* t = engine().service<pd::Tournament>();
  const std::string level = t && !t->matchLevel().empty() ? t->matchLevel() : "unknown";
  const std::string score =
      t && !t->submissions().empty() ? std::to_string(t->submissions().back().score) : "none submitted";
  // Not in the log: the log is part of the run, and a replay of this match has no bot.
  const std::string result =
      GameManager::isClearedAllMissionItems
          ? std::string("won")
          : fmt::format("lost ({} of {} orange pegs)", GameManager::destroyedMissionPegs,
                        GameManager::totalOrangePegsInLevel);
  std::puts(fmt::format("Bot match: seed {}, level {}, {}, final score {}", t ? t->runSeed() : 0, level,
                        result, score)
                .c_str());
  std::fflush(stdout);
  engine().requestQuit();
}

}  // namespace pegdrop
