// The longest numbers a match can show (scores up to 999,999, peg counts up to 99) fit the
// frames of the HUD, the tally and the results: no text runs past its rectangle, and the
// rectangles of one line or strip never cover each other or a button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_run.h"
#include "match/game_manager.h"
#include "platform/presentation/presentation.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "results/gameover_panel_controller.h"

using namespace pegdrop;

namespace {

bool overlap(const pd::Rect& a, const pd::Rect& b) {
  constexpr float kTouch = 0.5f;  // rectangles that only touch are fine
  return a.min.x + kTouch < b.max.x && b.min.x + kTouch < a.max.x && a.min.y + kTouch < b.max.y &&
         b.min.y + kTouch < a.max.y;
}

// At 540 x 960 a canvas unit is a pixel, so rectangles and drawn sizes compare directly.
void expectEveryTextFits(const pd::GameObject& root) {
  for (pd::Text* t : root.getAllInChildren<pd::Text>()) {
    if (!t->gameObject().activeSelf() || t->text().empty()) continue;
    const pd::Rect r = pd::screenRect(t->gameObject());
    const pd::Vec2 drawn = pd::drawnTextSize(*t, r.size().x);
    ASSERT_GT(drawn.x, 0) << "no font to measure with";
    EXPECT_LE(drawn.x, r.size().x + 0.5f) << t->gameObject().name() << " \"" << t->text() << "\" runs past its frame";
  }
}

void expectApart(const std::vector<pd::GameObject*>& objects) {
  for (size_t i = 0; i < objects.size(); ++i)
    for (size_t k = i + 1; k < objects.size(); ++k)
      EXPECT_FALSE(overlap(pd::screenRect(*objects[i]), pd::screenRect(*objects[k])))
          << objects[i]->name() << " and " << objects[k]->name();
}

pd::GameObject& child(pd::GameObject& o, const std::string& name) {
  pd::GameObject* c = o.findInTree(name);
  EXPECT_NE(c, nullptr) << name;
  return c ? *c : o;
}

TEST(Layout, TheLongestNumbersFitTheHudTallyAndResults) {
  pdtest::GameRun run(5);
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.until("Menu"));
  auto* platform = run.engine.service<pd::Tournament>();
  ASSERT_TRUE(platform->launch());
  run.frames(1);
  ASSERT_TRUE(platform->beginMatch());
  ASSERT_TRUE(run.until("Game", 1));
  run.seconds(3);
  GameManager& gm = *GameManager::instance;

  // The HUD, with double score on (its frame around the score).
  gm.scoreUI->setText("999,999");
  gm.missionUI->setText("99/99");
  gm.remainingBallsUI->setText("99");
  gm.gameTimerUI->setText("99:59");
  pd::GameObject& strip = child(*run.engine.find("MatchCanvas"), "topStrip");
  expectEveryTextFits(strip);
  expectApart({&gm.scoreUI->gameObject(), &gm.missionUI->gameObject(), &child(strip, "quitButton"),
               &child(strip, "missionIcon")});
  expectApart({&gm.gameTimerUI->gameObject(), &gm.remainingBallsUI->gameObject(), &child(strip, "settingsButton"),
               &child(strip, "helpButton"), &child(strip, "ballIcon")});
  pd::GameObject& doubled = child(gm.scoreUI->gameObject(), "scoreMultiplierGroup");
  doubled.setActive(true);
  const pd::Rect frame = pd::screenRect(doubled), score = pd::screenRect(gm.scoreUI->gameObject());
  EXPECT_TRUE(frame.contains(score.min) && frame.contains(score.max)) << "the score stays inside its frame";
  EXPECT_LE(frame.max.x, 540) << "the frame stays on screen";

  // The tally, every line at its widest.
  auto& tally = *gm.gameoverPanel->get<GameoverPanelController>();
  gm.gameoverPanel->setActive(true);
  for (pd::Text* t : {tally.totalPegsScoreUI, tally.bonusScoreUI, tally.finalScoreUI, tally.remainingTimeScoreUI})
    t->setText("999,999");
  tally.missionPegsUI->setText("99/99");
  tally.totalPegsUI->setText("(99/99)");
  tally.remainingTimeUI->setText("(999sec)");
  tally.clearAllMissionItemsScoreUI->setText("1000");
  tally.clearAllMissionItemsLabelUI->setText("Cleared too late");
  for (pd::GameObject* line : tally.tallyLines) {
    line->setActive(true);
    std::vector<pd::GameObject*> parts;
    for (pd::GameObject* c : line->children()) parts.push_back(c);
    expectApart(parts);
  }
  expectEveryTextFits(*gm.gameoverPanel);

  // The results of such a match.
  platform->setMatchTally({{"Pegs 99/99 (99/99)", "999,999"},
                           {"Time left (999sec)", "999,999"},
                           {"Bonus", "999,999"},
                           {"Cleared too late", "1,000"}});
  platform->displayResults(999999);
  run.frames(2);
  ASSERT_EQ(run.engine.sceneName(), pd::Tournament::kScene);
  pd::GameObject* results = run.engine.find("PlatformResults");
  ASSERT_NE(results, nullptr);
  expectEveryTextFits(*results);
}

}  // namespace
