/*
 * Tests a circular, doubly linked ring of handle entries and the camera chain built on it,
 * checking links, head position and counts while holding the registry lock that the ring's
 * accessors require.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sdk/ring.h"
#include "sdk/sdk_chain.h"

namespace quorix {
namespace {

struct Item {
  uint32_t handle;
};

// Follows next pointers count times from the head, checking that each successor links back; after
// exactly count steps a closed ring is back at its head, so a cycle of any other length fails the
// final check.
std::vector<uint32_t> WalkFromHead(CTRing<Item>& ring) REQUIRES(ring.registry_lock()) {
  std::vector<uint32_t> handles;
  auto* node = ring.head();
  for (int32_t i = 0; node != nullptr && i < ring.count(); ++i, node = node->next) {
    EXPECT_EQ(node->next->previous, node);
    handles.push_back(node->value.handle);
  }
  if (node != nullptr) {
    EXPECT_EQ(node, ring.head()) << "the ring must close on its head";
  }
  return handles;
}

TEST(HandleRing, InsertPutsTheNewEntryAtTheHeadBeforeTheOldHead) {
  CTRing<Item> ring;
  MutexLock hold(ring.registry_lock());
  ring.Insert({1});
  ring.Insert({2});
  ring.Insert({3});
  EXPECT_EQ(ring.count(), 3);
  EXPECT_EQ(WalkFromHead(ring), (std::vector<uint32_t>{3, 2, 1}));
}

TEST(HandleRing, FindRotatesOntoTheEntryAndAMissStopsAtTheFormerLast) {
  CTRing<Item> ring;
  MutexLock hold(ring.registry_lock());
  for (uint32_t h : {1u, 2u, 3u}) ring.Insert({h});  // ring order from head: 3 2 1
  EXPECT_TRUE(ring.Find(1));
  // With the head moved to 1 the order from it is 1 3 2, so the miss below, which leaves 2 at the
  // head, has gone round to the last entry.
  EXPECT_EQ(ring.head()->value.handle, 1u);
  EXPECT_TRUE(ring.Find(1));
  EXPECT_FALSE(ring.Find(42));
  EXPECT_EQ(ring.head()->value.handle, 2u) << "a miss leaves the entry before the old head";
  EXPECT_EQ(ring.count(), 3);
}

TEST(HandleRing, RemoveUnlinksOnlyThatEntryAndTheLastLeavesAnEmptyRing) {
  CTRing<Item> ring;
  MutexLock hold(ring.registry_lock());
  for (uint32_t h : {1u, 2u, 3u}) ring.Insert({h});
  EXPECT_TRUE(ring.Remove(2));
  EXPECT_FALSE(ring.Remove(2));
  EXPECT_EQ(ring.count(), 2);
  EXPECT_EQ(WalkFromHead(ring).size(), 2u);
  EXPECT_TRUE(ring.Remove(1));
  EXPECT_TRUE(ring.Remove(3));
  EXPECT_EQ(ring.head(), nullptr);
  EXPECT_EQ(ring.count(), 0);
  EXPECT_FALSE(ring.RemoveHead());
  EXPECT_FALSE(ring.Find(3));
}

// Fifty creations check that no handle is zero or repeated; detaching one returns its object once,
// after which lookup and a second detach both give null, and the count, read under the lock, drops
// to 49.
TEST(SdkChain, HandlesAreNonZeroUniqueAndDetachForgetsThem) {
  CSdkChain chain;
  std::vector<uint32_t> handles;
  for (int i = 0; i < 50; ++i) {
    const uint32_t handle = chain.CreateCamera();
    ASSERT_NE(handle, 0u);
    for (uint32_t other : handles) ASSERT_NE(handle, other);
    handles.push_back(handle);
  }
  for (uint32_t handle : handles) EXPECT_NE(chain.Lookup(handle), nullptr);
  EXPECT_NE(chain.Detach(handles[7]), nullptr);
  EXPECT_EQ(chain.Lookup(handles[7]), nullptr);
  EXPECT_EQ(chain.Detach(handles[7]), nullptr);
  MutexLock hold(chain.registry_lock());
  EXPECT_EQ(chain.count(), 49);
}

}  // namespace
}  // namespace quorix
