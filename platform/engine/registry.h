#pragma once
// Lists of live components of one kind, in creation order, kept as engine services, so the
// drawing and animation passes need not search every object each frame.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"

namespace pd {

template <class T>
struct ComponentList {
  std::vector<T*> items;
};

template <class T>
std::vector<T*>& componentList(Engine& e) {
  auto* l = e.service<ComponentList<T>>();
  if (!l) l = &e.provide(std::make_unique<ComponentList<T>>());
  return l->items;
}

template <class T>
const std::vector<T*>& componentList(const Engine& e) {
  static const std::vector<T*> none;
  auto* l = e.service<ComponentList<T>>();
  return l ? l->items : none;
}

template <class T>
void registerComponent(T* c) {
  componentList<T>(c->engine()).push_back(c);
}

template <class T>
void unregisterComponent(T* c) {
  std::erase(componentList<T>(c->engine()), c);
}

/// A system kept as a service and added to the frame on first use.
template <class T>
T& ensureSystem(Engine& e) {
  if (auto* s = e.service<T>()) return *s;
  T& s = e.provide(std::make_unique<T>(e));
  e.addSystem(&s);
  return s;
}

}  // namespace pd
