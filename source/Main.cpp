// Program entry: runs the game inside a catch-all (see Application).
#include <cstdio>

#include "runtime/Exception.h"
#include "runtime/Runtime.h"

int main() {
  try {
    rt::Runtime::init();
    std::puts("Bravioland: Gloomtale");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    return -1;
  }
}
