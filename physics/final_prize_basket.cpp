/*
 * Writes the prize as text on the label, if there is one.
 */
#include "physics/final_prize_basket.h"

#include <string>

#include "platform/ui/widgets.h"

namespace pegdrop {

void FinalPrizeBasket::onStart() {
  if (basketPrizeUI) basketPrizeUI->setText(std::to_string(basketPrize));
}

}  // namespace pegdrop
