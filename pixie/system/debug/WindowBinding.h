// The by-name constructor every debugger window class shares: the Window's
// eight arguments with their defaults.
#pragma once

#include <string>

#include "pixie/system/debug/Window.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

template <class Cls>
void bindWindowConstructor(rt::ClassBuilder<Cls>& c) {
  c.template constructor<std::string, rt::Ref<prism::BitmapData>, double, double, bool, rt::Ref<prism::Rectangle>,
                         bool, bool>({rt::Value(), rt::Value(0.0), rt::Value(0.0), rt::Value(true), rt::Value(),
                                      rt::Value(false), rt::Value(true)});
}

}  // namespace pixie
