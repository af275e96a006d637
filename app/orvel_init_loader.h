#pragma once
// Sends the run back to the boot scene when a later scene was opened first
// (no music manager exists yet), so every run passes through "Init" once.
#include "platform/engine/component.h"

namespace pegdrop {

class OrvelInitLoader : public pd::Component {
 public:
  void onCreate() override;
};

}  // namespace pegdrop
