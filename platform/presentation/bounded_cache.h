#pragma once
// A cache of drawn pixels keyed by text, bounded by the bytes it holds: animated sizes and
// colours make new keys every frame, so a count of entries says nothing about memory.
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace pd {

/// Holds T* it owns (freed by Free) and forgets the least recently used ones once the bytes
/// held pass the budget. The two most recent entries always stay, so a caller may hold the
/// one it found or put just before while it puts another.
template <class T, void (*Free)(T*)>
class BoundedCache {
 public:
  explicit BoundedCache(size_t budgetBytes) : budget_(budgetBytes) {}
  ~BoundedCache() { clear(); }
  BoundedCache(const BoundedCache&) = delete;
  BoundedCache& operator=(const BoundedCache&) = delete;

  /// The entry for key (now the most recently used), or null.
  T* find(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second.age);
    return it->second.item;
  }
  /// Takes ownership of item (null is ignored) of the given size, replacing an entry of the
  /// same key; returns item.
  T* put(const std::string& key, T* item, size_t bytes) {
    if (!item) return nullptr;
    if (auto it = map_.find(key); it != map_.end()) drop(it);
    order_.push_front(key);
    map_.emplace(key, Entry{item, bytes, order_.begin()});
    bytes_ += bytes;
    while (bytes_ > budget_ && order_.size() > 2) drop(map_.find(order_.back()));
    return item;
  }
  /// A new budget, kept from the next put on.
  void setBudget(size_t budgetBytes) { budget_ = budgetBytes; }
  void clear() {
    for (auto& [k, e] : map_) Free(e.item);
    map_.clear();
    order_.clear();
    bytes_ = 0;
  }
  size_t size() const { return map_.size(); }
  size_t bytes() const { return bytes_; }
  size_t budget() const { return budget_; }

 private:
  struct Entry {
    T* item;
    size_t bytes;
    std::list<std::string>::iterator age;
  };
  using Map = std::unordered_map<std::string, Entry>;
  void drop(typename Map::iterator it) {
    Free(it->second.item);
    bytes_ -= it->second.bytes;
    order_.erase(it->second.age);
    map_.erase(it);
  }
  size_t budget_, bytes_ = 0;
  Map map_;
  std::list<std::string> order_;  // most recently used first
};

}  // namespace pd
