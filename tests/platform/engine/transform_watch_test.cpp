/*
 * Checks the list of moved objects that the engine keeps for watched transforms. Watching an
 * object also makes changes to its ancestors count, while changes to unrelated branches are left
 * out. The tests move, reparent and remove objects, then drain the list and compare it with the
 * expected pointers in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/frames.h"
#include "platform/engine/engine.h"

using namespace pd;

namespace {

std::vector<GameObject*> taken(Engine& e) {
  std::vector<GameObject*> out;
  // Taking the list also empties it, so each call reports only the changes since the call before.
  e.takeMovedObjects(out);
  return out;
}

using List = std::vector<GameObject*>;

TEST(TransformWatch, ListsWhatMovedAboveOrAtAWatchedObjectOnce) {
  Engine e;
  GameObject& root = e.create("root");
  GameObject& mid = root.createChild("mid");
  GameObject& leaf = mid.createChild("leaf");
  GameObject& aside = root.createChild("aside");
  root.setPosition({1, 0});
  EXPECT_EQ(taken(e), List{}) << "nothing watched yet";

  leaf.watchTransform(true);
  root.setPosition({2, 0});
  root.setLocalScale({2, 2});
  aside.setPosition({3, 0});  // beside the watched one: not its concern
  leaf.setLocalRotation(10);
  mid.setLocalRotation(5);
  EXPECT_EQ(taken(e), (List{&root, &leaf, &mid})) << "each once, in the order of the first change";
  EXPECT_EQ(taken(e), List{});

  GameObject* seen = nullptr;
  int visits = 0;
  // Walks the subtree of root but visits only the watched leaf, passing over mid and aside.
  root.forEachWatched([&](GameObject& o) { seen = &o, ++visits; });
  EXPECT_EQ(seen, &leaf);
  EXPECT_EQ(visits, 1);

  // Watches are counted: 1 becomes 2, then 1, then 0, and the surplus release below does not push
  // it under zero.
  leaf.watchTransform(true);  // a second watcher
  leaf.watchTransform(false);
  root.setPosition({4, 0});
  EXPECT_EQ(taken(e), List{&root}) << "one watcher is still there";
  leaf.watchTransform(false);
  leaf.watchTransform(false);  // one too many is ignored
  root.setPosition({5, 0});
  EXPECT_EQ(taken(e), List{});
}

TEST(TransformWatch, AMovedSubtreeTakesItsWatchAlongAndAFreedObjectLeavesTheList) {
  Engine e;
  GameObject& from = e.create("from");
  GameObject& to = e.create("to");
  GameObject& zone = from.createChild("zone");
  zone.watchTransform(true);
  zone.setParent(&to);
  EXPECT_EQ(taken(e), List{&zone}) << "a new parent is a new transform";
  // This branch lost its only watched object to the other parent, so its move is not listed.
  from.setPosition({1, 0});
  to.setPosition({1, 0});
  EXPECT_EQ(taken(e), List{&to});

  GameObject& doomed = from.createChild("doomed").createChild("watched");
  doomed.watchTransform(true);
  doomed.setPosition({2, 0});
  // The watched child is already in the moved list when its parent is removed; the frame that
  // follows must take it out, or the list would hand out a dangling pointer.
  e.remove(*doomed.parent());
  pdtest::runFrames(e, 1);
  EXPECT_EQ(taken(e), List{}) << "freed objects are not handed out";
  from.setPosition({3, 0});
  EXPECT_EQ(taken(e), List{}) << "the freed subtree's watch went with it";
}

}  // namespace
