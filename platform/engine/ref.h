#pragma once
// Weak references to engine-owned objects and components: a removed target reads as null,
// so game code can hold on to a peg or a ball without following a freed pointer.
#include <memory>

namespace pd {

/// Shared flag that the owner clears when it is freed.
using AliveToken = std::shared_ptr<bool>;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// T must expose aliveToken().
  Ref(T* p) : ptr_(p), alive_(p ? p->aliveToken() : nullptr) {}
  T* get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> alive_;
};

}  // namespace pd
