#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/engine/engine.h"

using namespace pd;

namespace {

struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};

// Adds a component to its own object from its creation hook, while a lookup may be remembered.
struct AddsOther : Component {
  Other* seen = nullptr;
  void onCreate() override {
    EXPECT_EQ(gameObject().get<Other>(), nullptr);
    gameObject().add<Other>();
    seen = gameObject().get<Other>();
  }
};

// Lookups are remembered per object; every answer, a miss included, must follow a later add.
TEST(ComponentLookup, AnswersFollowComponentsAddedLater) {
  Engine e;
  GameObject& o = e.create("o");
  GameObject& p = e.create("p");
  EXPECT_EQ(o.get<Base>(), nullptr);
  EXPECT_EQ(o.get<Derived>(), nullptr);
  Derived& d = o.add<Derived>();
  EXPECT_EQ(o.get<Base>(), &d);  // by its base too
  EXPECT_EQ(o.get<Derived>(), &d);
  EXPECT_EQ(o.get<Other>(), nullptr);
  EXPECT_EQ(p.get<Base>(), nullptr);  // another object's answer is its own
  Base& b = o.add<Base>();
  EXPECT_EQ(o.get<Base>(), &d);  // still the first that fits
  EXPECT_EQ(o.getAll<Base>(), (std::vector<Base*>{&d, &b}));
  Other& other = o.add<Other>();
  EXPECT_EQ(o.get<Other>(), &other);
  EXPECT_EQ(std::as_const(o).get<const Other>(), &other);

  auto& adds = p.add<AddsOther>();
  EXPECT_NE(adds.seen, nullptr);
  EXPECT_EQ(p.get<Other>(), adds.seen);
}

}  // namespace
