// Every button, slider and animation event of every scene calls a method that exists: each
// scene is built headless as a run builds it, and every binding is resolved on the spot.
// (Delayed calls name their methods through PD_NAME, which the compiler checks, and the engine
// refuses one of an unknown method at the call.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_run.h"
#include "core/animation_states.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace {

// Climbs to the root first and appends names on the way back, so a button under panel reads
// "panel/button".
std::string pathOf(const pd::GameObject& o) {
  return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}

struct Resolution {
  // Counts good and broken bindings alike, so that a caller can tell "nothing is broken" from
  // "nothing was looked at".
  int bindings = 0;
  std::vector<std::string> broken;
};

void resolve(const std::string& what, const pd::GameObject& o,
             const std::vector<pd::HandlerBinding>& bindings, Resolution& r) {
  for (const pd::HandlerBinding& b : bindings) {
    ++r.bindings;
    // The null test has to come first: the branches after it call hasMethod and gameObject through
    // target.
    if (!b.target)
      r.broken.push_back(what + " " + pathOf(o) + " is bound to " + b.method + " of a removed component");
    else if (!b.target->hasMethod(b.method))
      r.broken.push_back(what + " " + pathOf(o) + " is bound to " + b.method + ", which " +
                         pathOf(b.target->gameObject()) + " does not have");
  }
}

/// Every binding of the objects of e, active or not.
Resolution resolveAll(const pd::Engine& e) {
  Resolution r;
  // Messages come out in the order of the engine's objects, and within one object buttons, then
  // sliders, then animation events. The exact indexes checked in EachKindOfBrokenBindingIsFound
  // rest on this.
  for (const auto& owned : e.objects()) {
    const pd::GameObject& o = *owned;
    for (const pd::Button* b : o.getAll<pd::Button>()) resolve("button", o, b->bindings(), r);
    for (const pd::Slider* s : o.getAll<pd::Slider>()) resolve("slider", o, s->bindings(), r);
    for (const pd::Animator* a : o.getAll<pd::Animator>())
      for (const pd::AnimationState& state : a->states())
        for (const pd::AnimationEvent& ev : state.events) {
          ++r.bindings;
          // An animation event names only a method, not a target component, so one component of
          // the animated object that has it is enough.
          bool found = false;
          for (const auto& c : o.components()) found = found || c->hasMethod(ev.method);
          if (!found)
            r.broken.push_back("animation event " + ev.method + " of " + pathOf(o) + " \"" + state.name +
                               "\": no component of the object has it");
        }
  }
  return r;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "\n  " + l;
  return s;
}

TEST(Bindings, EveryBindingOfEveryScenePointsAtAMethod) {
  std::vector<std::string> scenes;
  {
    // A first run serves only to learn the scene names; the block ends it before the loop starts
    // runs of its own.
    pdtest::GameRun names;
    ASSERT_TRUE(names.start());
    scenes = names.engine.sceneNames();
  }
  // With an empty list the loop below would check nothing and the test would still pass.
  ASSERT_GE(scenes.size(), 4u) << "the game's scenes and the platform's screens";
  for (const std::string& scene : scenes) {
    // A new run for each scene, so that nothing left over from the previous scene is resolved with
    // it.
    pdtest::GameRun run;
    ASSERT_TRUE(run.start(scene)) << scene;
    ASSERT_EQ(run.engine.sceneName(), scene);
    const Resolution r = resolveAll(run.engine);
    EXPECT_TRUE(r.broken.empty()) << "scene " << scene << ":" << joined(r.broken);
    // These two scenes must yield at least six bindings, since an empty broken list also results
    // when no binding was visited.
    if (scene == "Game" || scene == "Menu") {
      EXPECT_GE(r.bindings, 6) << scene << ": nothing was resolved";
    }
  }
}

// The resolver itself, on a scene with one good and one broken binding of each kind.
struct Target : pd::Component {
  void onCreate() override {
    method("Exists", [] {});
  }
};

TEST(Bindings, EachKindOfBrokenBindingIsFound) {
  pd::Engine e;
  pd::GameObject& o = e.create("panel");
  auto& target = o.add<Target>();
  auto& button = e.create("button", &o).add<pd::Button>();
  button.bind(target, "Exists");
  button.bind(target, "Missing");
  auto& slider = e.create("slider", &o).add<pd::Slider>();
  slider.bind(target, "Gone");
  auto& anim = o.add<pd::Animator>();
  // The states have to be there before addEvent can name one of them. They must bring no events of
  // their own, or the total below would exceed 5.
  anim.useStates(pegdrop::anim::sharedStates());
  anim.addEvent(pegdrop::anim::kPopIn, 0.1f, "Exists");
  anim.addEvent(pegdrop::anim::kPopIn, 0.2f, "NotThere");

  const Resolution r = resolveAll(e);
  // Two button bindings, one slider binding and two animation events make 5; Missing, Gone and
  // NotThere are the 3 broken ones.
  EXPECT_EQ(r.bindings, 5);
  ASSERT_EQ(r.broken.size(), 3u) << joined(r.broken);
  // panel was created before its children, so its animation event is reported ahead of the button
  // and the slider.
  EXPECT_EQ(r.broken[0], "animation event NotThere of panel \"PopIn\": no component of the object has it");
  EXPECT_EQ(r.broken[1], "button panel/button is bound to Missing, which panel does not have");
  EXPECT_EQ(r.broken[2], "slider panel/slider is bound to Gone, which panel does not have");
}

TEST(Bindings, ADelayedCallOfAnUnknownMethodIsRefusedAtTheCall) {
  pd::Engine e;
  auto& target = e.create("host").add<Target>();
  target.invoke("Missing", 1);
  EXPECT_FALSE(target.isInvoking("Missing"));
  // Must stop the test on failure, because back() on an empty list is undefined.
  ASSERT_FALSE(e.log().entries().empty());
  EXPECT_EQ(e.log().entries().back().text, "delayed call of Missing on host: no such method");
  // The same component accepts a method it has registered, so the refusal above was due to the
  // name and not to the target.
  target.invoke("Exists", 1);
  EXPECT_TRUE(target.isInvoking("Exists"));
}

}  // namespace
