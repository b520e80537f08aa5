// Weak references: they name an object without keeping it, read as null
// once its last holder let go (or it was cleared by hand), share one slot
// per object that goes when the last of them does, show an interface of the
// object, and hold it while locked. Run under AddressSanitizer, a read of a
// freed object or slot is reported.
#include <gtest/gtest.h>

#include <utility>

#include "runtime/EmbedVisitor.h"
#include "runtime/Object.h"
#include "runtime/Weak.h"

namespace {

int gFreed = 0;

struct Face {
  virtual int answer() = 0;

 protected:
  ~Face() = default;
};

struct Thing : rt::Object, Face {
  int value = 7;
  ~Thing() override { ++gFreed; }
  int answer() override { return value; }
};

struct Leaf : rt::Object {};

struct Owner : rt::Object {
  Leaf leaf;
  Owner() { embed(leaf); }
  void visitEmbedded(rt::EmbedVisitor& v) override { v.member(leaf); }
};

struct WeakTest : ::testing::Test {
  void SetUp() override {
    gFreed = 0;
    slots = rt::WeakSlot::liveSlots();
  }
  void TearDown() override { EXPECT_EQ(rt::WeakSlot::liveSlots(), slots); }  // no slot left behind
  size_t slots = 0;
};

}  // namespace

TEST_F(WeakTest, ReadsTheObjectWhileHeldAndNullOnceTheLastHolderLetsGo) {
  rt::Ref<Thing> strong = rt::make<Thing>();
  rt::Weak<Thing> weak(strong);
  rt::Weak<Thing> copy = weak;
  EXPECT_EQ(strong->refCount(), 1);  // a weak reference is no holder
  EXPECT_EQ(weak.get(), strong.get());
  EXPECT_TRUE(copy);
  EXPECT_TRUE(weak == copy);
  EXPECT_EQ(rt::WeakSlot::liveSlots(), slots + 1);  // one slot for both
  strong = nullptr;
  EXPECT_EQ(gFreed, 1);
  EXPECT_EQ(weak.get(), nullptr);
  EXPECT_FALSE(copy);
  EXPECT_EQ(copy.object(), nullptr);
  EXPECT_TRUE(rt::Weak<Thing>() == weak);  // gone reads as empty
}

TEST_F(WeakTest, TheSlotGoesWithTheLastWeakReferenceWhileTheObjectLives) {
  rt::Ref<Thing> strong = rt::make<Thing>();
  {
    rt::Weak<Thing> a(strong);
    rt::Weak<Thing> b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    a = b;
    a.reset();
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
  }
  EXPECT_EQ(rt::WeakSlot::liveSlots(), slots);
  rt::Weak<Thing> again(strong);  // named anew: a new slot, still right
  EXPECT_EQ(again.get(), strong.get());
}

TEST_F(WeakTest, AnInterfaceOfTheObjectAndALockThatHoldsIt) {
  rt::Ref<Thing> strong = rt::make<Thing>();
  rt::Weak<Face> face(strong.get(), strong.get());
  ASSERT_TRUE(face);
  EXPECT_EQ(face->answer(), 7);
  EXPECT_EQ(face.object(), strong.get());
  {
    auto locked = face.lock();
    strong = nullptr;  // the lock still holds it
    EXPECT_EQ(gFreed, 0);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->answer(), 7);
    EXPECT_TRUE(face);
  }
  EXPECT_EQ(gFreed, 1);
  EXPECT_FALSE(face);
  EXPECT_FALSE(face.lock());
  EXPECT_FALSE(rt::Weak<Face>(nullptr, nullptr));
}

TEST_F(WeakTest, ClearedByHandWhileStillHeldAndForObjectsNotOnTheHeap) {
  rt::Ref<Thing> strong = rt::make<Thing>();
  rt::Weak<Thing> weak(strong);
  strong->dropWeakReferences();
  EXPECT_FALSE(weak);
  EXPECT_EQ(gFreed, 0);
  rt::Weak<Thing> later(strong);  // a new name after the clearing works
  EXPECT_TRUE(later);
  weak = later;
  later.reset();
  strong = nullptr;
  EXPECT_FALSE(weak);

  rt::Weak<Thing> toStack;
  {
    Thing onStack;
    rt::Borrow lend(onStack);
    toStack = rt::Weak<Thing>(&onStack);
    EXPECT_TRUE(toStack);
  }
  EXPECT_FALSE(toStack);  // its destructor cleared it

  // An owner kept as a husk for an embedded member held outside it reads as gone.
  rt::Ref<Owner> owner = rt::make<Owner>();
  rt::Weak<Owner> weakOwner(owner);
  rt::Ref<Leaf> held(&owner->leaf);
  owner = nullptr;
  EXPECT_FALSE(weakOwner);
  held = nullptr;
}
