// The save-file value text reader. Any class of the engine may be named by
// the text, so the engine's classes are registered. What is read writes back,
// and what is written reads back to the same text.
#include "FuzzSupport.h"
#include "pixie/PixieClasses.h"
#include "runtime/serial/Serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    fuzz::init();
    pixie::PixieClasses::registerAll();
    return true;
  }();
  (void)registered;
  rt::Value v;
  if (!fuzz::attempt([&] { v = rt::Unserializer::run(fuzz::text(data, size)); })) return 0;
  std::string once;
  // Some values read can not be written (a class instance holding a function, say).
  if (!fuzz::attempt([&] { once = rt::Serializer::run(v); })) return 0;
  rt::Value back;
  fuzz::require(fuzz::attempt([&] { back = rt::Unserializer::run(once); }), "written text does not read back");
  std::string twice;
  fuzz::require(fuzz::attempt([&] { twice = rt::Serializer::run(back); }), "a value read back can not be written");
  fuzz::require(twice == once, "written text reads back differently");
  return 0;
}
