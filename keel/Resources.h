// Resources: named binary blobs built into the program.
//
//   static const uint8_t kLogo[] = {...};
//   KEEL_RESOURCE(logo, "images/logo.png", kLogo, sizeof kLogo);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Bytes.h"

namespace keel {

class PX_KEEL_API Resources {
  RT_STATIC_CLASS(Resources)
 public:
  static void add(const std::string& name, const uint8_t* data, size_t size);
  static bool exists(const std::string& name);
  // A fresh copy of the bytes, or null when no resource has the name.
  static rt::Ref<rt::Bytes> getBytes(const std::string& name);
  static std::vector<std::string> list();
};

struct PX_KEEL_API ResourceRegistrar {
  ResourceRegistrar(const char* name, const uint8_t* data, size_t size) { Resources::add(name, data, size); }
};

}  // namespace keel

#define KEEL_RESOURCE(id, name, data, size) static ::keel::ResourceRegistrar keelResource_##id(name, data, size)
