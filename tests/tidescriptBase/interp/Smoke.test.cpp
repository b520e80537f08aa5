/*
 * Runs short scripts from arithmetic to recursion, one tstest::run call apiece, and compares the
 * text of the result or failure.
 */
#include <gtest/gtest.h>

#include "tidescriptBase/Script.h"

TEST(Smoke, Basics) {
  EXPECT_EQ(tstest::run("1 + 2"), "3");
  EXPECT_EQ(tstest::run("var x = 5; x * 2"), "10");
  EXPECT_EQ(tstest::run("function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } fib(10)"), "55");
  EXPECT_EQ(tstest::run("var s = 0; for (i in 0...10) s += i; s"), "45");
  EXPECT_EQ(tstest::run("y"), "error: test:1: Unknown variable: y");
}
