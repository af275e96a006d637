/*
 * Runs coroutines as stacks of frames, the started routine at the bottom and the active one on
 * top. start and restart run a routine at once up to its next wait. After that resumeDue goes
 * through the listed routines, asks due whether a wait is over and lets step carry the routine to
 * the next one, where arm notes when that wait began. Stopping only changes the state; finish
 * frees the frames.
 */
#include "platform/engine/routine_scheduler.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/engine/time.h"

namespace pd {

Routine::~Routine() {
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) it->destroy();
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& r : running_) r->owner_ = nullptr;
}

void RoutineScheduler::finish(Routine& r) {
  r.state_ = Routine::State::Finished;
  r.owner_ = nullptr;
  // The innermost frame goes first, since it may refer to locals of those below. Awaiting a task
  // released it, so no parent frame destroys its child a second time.
  for (auto it = r.stack_.rbegin(); it != r.stack_.rend(); ++it) it->destroy();
  r.stack_.clear();
}

RoutineHandle RoutineScheduler::start(Component* owner, Task task) {
  auto r = std::make_shared<Routine>();
  if (!task.valid()) {
    r->state_ = Routine::State::Finished;
    return r;
  }
  r->stack_.push_back(task.release());
  r->owner_ = owner;
  r->state_ = Routine::State::Running;
  // Listed before its first run, so that killOwner finds it if that run removes its own owner.
  running_.push_back(r);
  step(r);
  return r;
}

void RoutineScheduler::restart(Component* owner, const RoutineHandle& r) {
  if (!r || r->state_ != Routine::State::Stopped) return;
  r->owner_ = owner;
  r->state_ = Routine::State::Running;
  if (std::find(running_.begin(), running_.end(), r) == running_.end()) running_.push_back(r);
  // The wait it was stopped in is not taken up again: the routine goes on past it at once.
  step(r);
}

void RoutineScheduler::stop(const RoutineHandle& r) {
  if (r && r->state_ == Routine::State::Running) r->state_ = Routine::State::Stopped;
}

void RoutineScheduler::stopOwner(const Component* owner) {
  for (auto& r : running_)
    if (r->owner_ == owner && r->state_ == Routine::State::Running) r->state_ = Routine::State::Stopped;
}

void RoutineScheduler::killOwner(const Component* owner) {
  for (auto& r : running_)
    if (r->owner_ == owner) {
      // A frame must not be destroyed while its code runs, so step does it later, told by the null
      // owner and the Stopped state.
      if (r->resuming_)
        r->state_ = Routine::State::Stopped;  // freed once its resume returns
      else
        finish(*r);
      r->owner_ = nullptr;
    }
}

// Runs the routine until it waits or ends. Nested routines run at once, and their parent
// goes on in the same frame when they end.
void RoutineScheduler::step(const RoutineHandle& keep) {
  Routine& r = *keep;
  // A routine that stops and restarts itself while running comes back here; the loop already at
  // work carries it on.
  if (r.resuming_) return;
  r.resuming_ = true;
  while (!r.stack_.empty() && r.state_ == Routine::State::Running) {
    Task::Handle top = r.stack_.back();
    top.promise().wait = {};
    top.resume();
    if (top.done()) {
      top.destroy();
      r.stack_.pop_back();
      continue;
    }
    if (Task::Handle child = top.promise().child) {
      // stack_ owns the child now; a handle left here would be pushed again after the next resume.
      top.promise().child = {};
      r.stack_.push_back(child);
      continue;
    }
    arm(r);
    break;
  }
  r.resuming_ = false;
  if (r.stack_.empty())
    finish(r);
  else if (!r.owner_ && r.state_ != Routine::State::Running)
    finish(r);  // owner removed meanwhile
}

void RoutineScheduler::arm(Routine& r) {
  const Wait& w = r.stack_.back().promise().wait;
  switch (w.kind) {
    case Wait::Kind::GameSeconds:
      r.deadline_ = time_.time() + w.seconds;
      break;
    case Wait::Kind::RealSeconds:
      r.deadline_ = time_.realtime() + w.seconds;
      break;
    default:
      break;
  }
  r.frameArmed_ = time_.frameCount();
  r.armedAtEnd_ = inEndOfFrame_;
}

bool RoutineScheduler::due(Routine& r, bool endOfFrame) {
  const Wait& w = r.stack_.back().promise().wait;
  // A wait begun in the end pass of frame 7 is due in that of frame 8.
  if (endOfFrame)
    return w.kind == Wait::Kind::EndOfFrame && !(r.armedAtEnd_ && r.frameArmed_ == time_.frameCount());
  switch (w.kind) {
    case Wait::Kind::None:
    case Wait::Kind::NextFrame:
      return time_.frameCount() > r.frameArmed_;
    case Wait::Kind::GameSeconds:
      // The margin absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, which must
      // still end a wait of 1.
      return time_.time() >= r.deadline_ - 1e-9;
    case Wait::Kind::RealSeconds:
      return time_.realtime() >= r.deadline_ - 1e-9;
    case Wait::Kind::Until:
      return !w.condition || w.condition();
    case Wait::Kind::EndOfFrame:
      return false;
  }
  return false;
}

void RoutineScheduler::resumeDue(bool endOfFrame) {
  inEndOfFrame_ = endOfFrame;
  // A snapshot: routines started while resuming wait for the next pass.
  std::vector<RoutineHandle> snapshot = running_;
  for (auto& r : snapshot) {
    if (r->state_ != Routine::State::Running || r->stack_.empty()) continue;
    if (r->owner_ && !r->owner_->isActiveAndEnabled()) continue;  // paused while disabled
    if (due(*r, endOfFrame)) step(r);
  }
  inEndOfFrame_ = false;
  std::erase_if(running_, [](const RoutineHandle& r) { return r->state_ != Routine::State::Running; });
}

size_t RoutineScheduler::runningCount() const {
  return std::count_if(running_.begin(), running_.end(),
                       [](const RoutineHandle& r) { return r->state_ == Routine::State::Running; });
}

}  // namespace pd
