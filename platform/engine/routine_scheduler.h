#pragma once
// Drives the engine's routines; used by Engine and Component only.
#include <vector>

#include "platform/engine/routine.h"

namespace pd {

class Time;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& t) : time_(t) {}
  ~RoutineScheduler();
  RoutineHandle start(Component* owner, Task task);
  void restart(Component* owner, const RoutineHandle& r);
  void stop(const RoutineHandle& r);
  /// Stops every routine of owner (its object was hidden); stored handles can restart them.
  void stopOwner(const Component* owner);
  /// Ends every routine of owner for good (it is being removed).
  void killOwner(const Component* owner);
  /// Resumes routines whose waits are over. endOfFrame selects the end-of-frame waits.
  void resumeDue(bool endOfFrame);
  size_t runningCount() const;

 private:
  void step(const RoutineHandle& r);
  void arm(Routine& r);
  bool due(Routine& r, bool endOfFrame);
  static void finish(Routine& r);
  const Time& time_;
  std::vector<RoutineHandle> running_;
  bool inEndOfFrame_ = false;
};

}  // namespace pd
