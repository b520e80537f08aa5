// Objects held by value inside an owner: holders outside the owner keep it
// alive, the owner's own handles do not, and nothing is freed twice or early
// (the tests run under AddressSanitizer, which reports any such access).
#include <gtest/gtest.h>

#include "runtime/EmbedVisitor.h"
#include "runtime/Object.h"

namespace {

int gOwnersFreed = 0;

struct Leaf : rt::Object {
  double value = 0;
};

struct Owner : rt::Object {
  Leaf a, b;
  rt::Ref<Leaf> ha, hb, other;
  Owner() {
    embed(a);
    embed(b);
    ha = &a;
    hb = &b;
  }
  ~Owner() override { ++gOwnersFreed; }
  void visitEmbedded(rt::EmbedVisitor& v) override {
    v.member(a);
    v.member(b);
    v.handle(ha);
    v.handle(hb);
    v.handle(other);
  }
};

struct EmbeddingTest : ::testing::Test {
  void SetUp() override { gOwnersFreed = 0; }
};

TEST_F(EmbeddingTest, OwnerWithoutOutsideHoldersIsFreedAtOnce) {
  { rt::Ref<Owner> o = rt::make<Owner>(); }
  EXPECT_EQ(gOwnersFreed, 1);
  // Its own handles crossed over (one member held twice, one not at all),
  // the owner still goes with its last holder.
  {
    rt::Ref<Owner> o = rt::make<Owner>();
    o->hb = o->ha;
    o->other = &o->a;
  }
  EXPECT_EQ(gOwnersFreed, 1 + 1);
}

TEST_F(EmbeddingTest, MemberHeldOutsideKeepsTheOwnerUntilReleased) {
  rt::Ref<Leaf> kept, keptToo;
  {
    rt::Ref<Owner> o = rt::make<Owner>();
    kept = o->ha;
    keptToo = o->hb;
    kept->value = 3;
  }
  EXPECT_EQ(gOwnersFreed, 0);
  EXPECT_EQ(kept->value, 3);
  kept->value = 4;  // still the owner's memory: writable
  rt::Ref<Leaf> copy = kept;
  kept = nullptr;
  EXPECT_EQ(gOwnersFreed, 0);
  copy = nullptr;
  EXPECT_EQ(gOwnersFreed, 0);  // the second member is still held
  keptToo = nullptr;
  EXPECT_EQ(gOwnersFreed, 1);
}

TEST_F(EmbeddingTest, HuskHeldAgainThroughARawPointerOnlyChecks) {
  rt::Ref<Leaf> kept;
  Owner* raw = nullptr;
  {
    rt::Ref<Owner> o = rt::make<Owner>();
    raw = o.get();
    kept = o->ha;
  }
  { rt::Ref<Owner> again(raw); }
  EXPECT_EQ(gOwnersFreed, 0);
  EXPECT_EQ(kept->value, 0);
  kept = nullptr;
  EXPECT_EQ(gOwnersFreed, 1);
}

TEST_F(EmbeddingTest, MemberHandedToAnotherOwnerKeepsItsOwner) {
  rt::Ref<Owner> second = rt::make<Owner>();
  {
    rt::Ref<Owner> first = rt::make<Owner>();
    second->other = first->hb;
  }
  EXPECT_EQ(gOwnersFreed, 0);
  second = nullptr;  // frees the second, whose handle then frees the first
  EXPECT_EQ(gOwnersFreed, 2);
}

}  // namespace
