// Test entry: the runtime's classes are registered once before any test runs.
#include <gtest/gtest.h>

#include "runtime/Runtime.h"

// The desktop bus library that the window layer loads keeps a buffer for the
// life of the process; it is not ours to free. (The leak checker reads this
// from the program, so it holds when a test runs without the test command's
// suppression file too.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  rt::Runtime::init();
  return RUN_ALL_TESTS();
}
