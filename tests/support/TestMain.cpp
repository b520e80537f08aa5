// Test entry: the runtime's classes are registered once before any test runs.
#include <gtest/gtest.h>

#include "runtime/Runtime.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  rt::Runtime::init();
  return RUN_ALL_TESTS();
}
