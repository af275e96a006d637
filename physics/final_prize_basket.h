#pragma once
// One of the prize baskets of a fever finish; a ball that lands in it scores its prize.
#include "platform/engine/component.h"

namespace pd {
class Text;
}

namespace pegdrop {

class FinalPrizeBasket : public pd::Component {
 public:
  int basketPrize = 100;
  pd::Text* basketPrizeUI = nullptr;

  /// Writes the prize on the label when the basket is first shown.
  void onStart() override;
};

}  // namespace pegdrop
