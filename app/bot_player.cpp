#include "app/bot_player.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>

#include "app/scene_names.h"
#include "match/game_manager.h"
#include "physics/cannon_controller.h"
#include "physics/peg_controller.h"
#include "platform/engine/engine.h"
#include "platform/tournament/tournament.h"
#include "results/gameover_panel_controller.h"

namespace pegdrop {

using K = pd::InputEvent::Kind;

namespace {
constexpr pd::Vec2 kCannonPivot{0, 4.5f};
// Well inside the board, away from every button: a tap here only fires.
constexpr pd::Vec2 kFireTap{270, 560};
}  // namespace

bool BotPlayer::press(const std::string& handler) {
  auto& locate = engine().automation().locateButton;
  if (!locate) return false;
  auto at = locate(handler, 0);
  if (!at) return false;
  engine().queueInput(pd::InputEvent::at(K::MouseMove, *at));
  engine().queueInput(pd::InputEvent::at(K::MouseDown, *at));
  engine().queueInput(pd::InputEvent::at(K::MouseUp, *at));  // released in the following frame
  return true;
}

void BotPlayer::tap(pd::Vec2 p) {
  engine().queueInput(pd::InputEvent::at(K::TouchDown, p));
  engine().queueInput(
      pd::InputEvent::at(K::TouchUp, p));  // a touch changes phase once a frame: up comes next frame
}

void BotPlayer::playMatch() {
  press("ClickOnPlayMatch");
}

void BotPlayer::onCreate() {
  if (auto* t = engine().service<pd::Tournament>()) random_.setSeed(t->runSeed() ^ 0xb07b07u);
}

void BotPlayer::update() {
  const double now = engine().time().realtime();
  if (now < nextActionAt_) return;
  nextActionAt_ = now + kPause;
  const std::string& scene = engine().sceneName();

  if (scene == kMenuScene) {
    press("ClickOnPlayButton");
    return;
  }
  if (scene == pd::Tournament::kScene) {
    if (matchesStarted_ > 0) {  // one match a run: after its results, the bot is done
      if (resultsSince_ < 0) resultsSince_ = now;
      if (now - resultsSince_ < kLinger) return;
      // Not in the log: the log is part of the run, and a replay of this match has no bot.
      std::puts(fmt::format("Bot match over: score {}, orange pegs {}/{}", formatN0(GameManager::gameScore),
                            GameManager::destroyedMissionPegs, GameManager::totalOrangePegsInLevel)
                    .c_str());
      engine().requestQuit();
      return;
    }
    ++matchesStarted_;
    playMatch();
    return;
  }
  if (scene != kGameScene || !GameManager::isGameStarted) return;

  if (GameManager::isGameFinished) {
    const auto* tally = GameoverPanelController::instance;
    if (!tally || !tally->gameObject().activeInHierarchy()) return;
    if (tallySince_ < 0) tallySince_ = now;
    if (now - tallySince_ >= kWatchTally) press("ClickOnSubmitButton");
    return;
  }
  const bool idle = CannonController::ballsInScene == 0;
  if (!CannonController::canShoot || !idle || !CannonController::instance) return;

  // Aim at an orange peg still standing (a random one), else at any peg.
  std::vector<pd::GameObject*> targets, others;
  for (pd::GameObject* p : engine().findAllWithTag("Peg"))
    if (auto* peg = p->get<PegController>(); peg && !peg->isHit)
      (peg->pegType == PegTypes::Orange ? targets : others).push_back(p);
  if (targets.empty()) targets = others;
  if (targets.empty()) return;
  pd::Vec2 to = targets[random_.range(0, int(targets.size()))]->position() - kCannonPivot;
  float aim = std::atan2(to.y, to.x) * pd::kRadToDeg + random_.range(-3.f, 3.f);
  engine().queueInput(pd::InputEvent::command("aim", {std::to_string(aim)}));
  tap(kFireTap);
}

}  // namespace pegdrop
