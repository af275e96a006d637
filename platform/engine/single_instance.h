#pragma once
// The one shared instance of a component class, reachable as T::instance while it exists: set
// when the component is created, cleared when it is removed (unless a newer one took over).
// A class that has its own onCreate or onDestroy calls these first.
#include "platform/engine/component.h"

namespace pd {

template <class T>
class SingleInstance : public Component {
 public:
  static inline T* instance = nullptr;

  void onCreate() override { instance = static_cast<T*>(this); }
  void onDestroy() override {
    if (instance == static_cast<T*>(this)) instance = nullptr;
  }
};

}  // namespace pd
