/*
 * Checks the main basket's sweep and its temporary growth, and the labels of the prize baskets.
 * Position and growth both follow time, so the tests run the engine for set seconds and compare
 * the position, scale and timer display.
 */
#include <gtest/gtest.h>

#include "boosters/boosters_controller.h"
#include "common/board.h"
#include "physics/basket.h"
#include "physics/final_prize_basket.h"
#include "platform/ui/widgets.h"
#include "scenes/board_pieces.h"

using namespace pegdrop;

namespace {

struct BasketTest : ::testing::Test {
  pdtest::Board b;
  Basket* basket = nullptr;
  void SetUp() override { basket = buildMainBasket(b.e).get<Basket>(); }
  float x() const { return basket->gameObject().position().x; }
};

TEST_F(BasketTest, SweepsThereAndBackEveryEightSeconds) {
  // The basket goes from -2 to 2 in 4 s and back in 4 s, one unit per second. At 6 s it is two
  // units into the way back, at 0; 17 s is 1 s into the third round, at -1.
  const std::pair<double, float> cases[] = {{0, -2}, {1, -1}, {4, 2}, {6, 0}, {8, -2}, {12, 2}, {17, -1}};
  for (auto [t, expected] : cases) EXPECT_NEAR(basket->SweepX(t), expected, 1e-5) << t;
}

TEST_F(BasketTest, FollowsGameTimeSoSlowMotionSlowsIt) {
  pdtest::runSeconds(b.e, 1);
  EXPECT_NEAR(x(), -1, 0.02);
  b.e.time().setTimeScale(0.1f);
  pdtest::runSeconds(b.e, 1);
  EXPECT_NEAR(x(), -0.9f, 0.02) << "a real second moves it a tenth of a unit";
}

TEST_F(BasketTest, SecondBiggerBasketRestartsTheTimeWithoutGrowingTwice) {
  EXPECT_EQ(basket->gameObject().localScale(), (pd::Vec2{0.6f, 0.6f}));
  basket->UpdateBasketScale();
  // The second pickup comes 15 s into the first. The scale stays 0.6 times 1.5, or 0.9, and the
  // full 20 s start again: at 19.9 s the bar shows 0.1 / 20, and 0.2 s later the basket is small
  // again.
  pdtest::runSeconds(b.e, 15);
  basket->UpdateBasketScale();
  EXPECT_NEAR(basket->gameObject().localScale().x, 0.9f, 1e-5);
  pdtest::runSeconds(b.e, 19.9);
  EXPECT_TRUE(basket->isBigger());
  EXPECT_TRUE(basket->timerGroup->activeSelf());
  EXPECT_EQ(basket->timerUI->text(), "0");
  ASSERT_NE(basket->timerBarUI, nullptr);
  EXPECT_NEAR(basket->timerBarUI->fillAmount, 0.1f / 20, 0.002f);
  pdtest::runSeconds(b.e, 0.2);
  EXPECT_FALSE(basket->isBigger());
  EXPECT_FALSE(basket->timerGroup->activeSelf());
  EXPECT_EQ(basket->gameObject().localScale(), (pd::Vec2{0.6f, 0.6f}));
}

TEST_F(BasketTest, PrizeLabelsShowThePlainPrize) {
  pd::GameObject& row = buildPrizeBaskets(b.e);
  pdtest::runFrames(b.e, 1);
  std::vector<std::string> labels;
  for (pd::GameObject* c : row.children())
    if (auto* p = c->get<FinalPrizeBasket>()) labels.push_back(p->basketPrizeUI->text());
  EXPECT_EQ(labels, (std::vector<std::string>{"100", "250", "500", "250", "100"}));
}

}  // namespace
