// A mod's budget on its own: its parts sum into one figure and bound each
// other's room, what the game keeps for the mod is counted while it lives,
// a refusal names the mod, and the time share, once passed, holds for every
// script of the mod until none is left.
#include <gtest/gtest.h>

#include "runtime/Array.h"
#include "runtime/sys/ModBudget.h"

namespace {

constexpr size_t kMiB = size_t(1) << 20;

class ModBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLimit = rt::ModBudget::memoryLimit;
    savedShare = rt::FrameShare::seconds;
    rt::ModBudget::memoryLimit = 10 * kMiB;
  }
  void TearDown() override {
    rt::ModBudget::memoryLimit = savedLimit;
    rt::FrameShare::seconds = savedShare;
  }
  size_t savedLimit = 0;
  double savedShare = 0;
};

TEST_F(ModBudgetTest, PartsSumIntoOneFigureAndBoundEachOther) {
  auto mod = std::make_shared<rt::ModBudget>("mod \"swarm\"");
  rt::ModBudget::Share a(mod, true), b(mod, true);
  a.set(4 * kMiB);
  b.set(3 * kMiB);
  EXPECT_EQ(mod->used(), 7 * kMiB);
  EXPECT_EQ(a.room(), 7 * kMiB) << "the limit less what the others hold";
  EXPECT_FALSE(a.wouldPass(3 * kMiB));
  EXPECT_TRUE(a.wouldPass(3 * kMiB + 1));
  {
    // A part that goes takes its bytes with it; one that moves carries them.
    rt::ModBudget::Share c(mod, false);
    c.set(5 * kMiB);
    EXPECT_TRUE(mod->over());
    auto other = std::make_shared<rt::ModBudget>("mod \"other\"");
    c.join(other);
    EXPECT_EQ(mod->used(), 7 * kMiB);
    EXPECT_EQ(other->used(), 5 * kMiB);
  }
  b.sub(10 * kMiB);
  EXPECT_EQ(mod->used(), 4 * kMiB);
  // A share of no budget counts nowhere and has all the room there is.
  rt::ModBudget::Share none;
  none.set(100 * kMiB);
  EXPECT_EQ(none.room(), SIZE_MAX);
}

TEST_F(ModBudgetTest, WhatTheGameKeepsCountsWhileItLivesAndARefusalSaysWhy) {
  auto mod = std::make_shared<rt::ModBudget>("mod \"swarm\"");
  rt::ModBudget::Share script(mod, true);
  script.set(2 * kMiB);
  auto image = rt::make<rt::Array>();
  mod->keep(*image, 6 * kMiB);
  EXPECT_EQ(mod->used(), 8 * kMiB);
  std::string why;
  EXPECT_TRUE(mod->admit(2 * kMiB, "its pixels", &why));
  EXPECT_FALSE(mod->admit(3 * kMiB, "its 1024 x 768 pixels", &why));
  EXPECT_EQ(why, "its 1024 x 768 pixels would take 3 MiB of memory, more than the 2 MiB left of the 10 MiB that mod "
                 "\"swarm\" may take");
  // Gone, the kept thing leaves the sum at the next count; a part's bound
  // is counted afresh before a refusal.
  image = nullptr;
  script.recount = [] { return size_t(1) * kMiB; };
  EXPECT_TRUE(mod->admit(9 * kMiB, "its pixels", &why));
  EXPECT_EQ(mod->used(), kMiB);
  EXPECT_EQ(mod->keptBytes(), 0u);
  // No limit: everything is admitted.
  rt::ModBudget::memoryLimit = 0;
  EXPECT_TRUE(mod->admit(SIZE_MAX / 2, "its pixels", &why));
  EXPECT_FALSE(mod->over());
}

TEST_F(ModBudgetTest, TheTimeShareIsTheModsAndEndsWithItsLastScript) {
  rt::FrameShare::seconds = 0.1;
  auto mod = rt::ModBudget::of("test:time", "mod \"hogs\"");
  EXPECT_EQ(rt::ModBudget::of("test:time", "another name").get(), mod.get()) << "one budget a key";
  {
    rt::ModBudget::Share a(mod, true), b(mod, true);
    // Ten scripts of the mod, each taking 3 ms of every 40 ms frame: alone
    // each stays under the share of 0.1 s a second; together they take
    // three quarters of the time.
    auto alone = rt::ModBudget::alone();
    double now = 100;
    int frames = 0;
    for (; frames < 200 && !mod->stopped(); ++frames) {
      for (int s = 0; s < 10; ++s) {
        now += 0.003;
        mod->spent(now, 0.003);
        if (s == 0) alone->spent(now, 0.003);
      }
      now += 0.01;
    }
    EXPECT_TRUE(mod->stopped());
    EXPECT_GT(frames, 25) << "two busy windows in a row, not one";
    EXPECT_LT(frames, 60);
    EXPECT_FALSE(alone->stopped()) << "one of the scripts alone";
    // A script of the mod that joins now is stopped with the rest.
    rt::ModBudget::Share late(mod, true);
    EXPECT_TRUE(mod->stopped());
  }
  EXPECT_FALSE(mod->stopped()) << "the mod's next scripts start afresh";
  EXPECT_NE(mod->timeText().find("with the other scripts of mod \"hogs\""), std::string::npos) << mod->timeText();
  EXPECT_EQ(rt::ModBudget::alone()->timeText(), "took more than 0.1 of each second's frame time and was stopped");
  // One script's own budget has no mod's memory limit (its own limits hold).
  EXPECT_EQ(rt::ModBudget::alone()->limit(), 0u);
}

}  // namespace
