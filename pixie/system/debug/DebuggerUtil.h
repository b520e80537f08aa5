// DebuggerUtil: the debugger overlay's text fields in the debugger font, and
// the one hook every icon bitmap of the overlay passes through.
#pragma once

#include <cstdint>

#include "prism/display/BitmapData.h"
#include "prism/text/TextField.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API DebuggerUtil {
  RT_STATIC_CLASS(DebuggerUtil)

 public:
  // A single-line, unselectable, left-anchored auto-sized field; the colour
  // is ARGB: its low 24 bits colour the text, its alpha byte the field.
  static rt::Ref<prism::TextField> createTextField(double x = 0, double y = 0, uint32_t color = 0xFFFFFFFF,
                                                   int32_t size = 12);
  template <class T>
  static T* initTextField(T* field, double x = 0, double y = 0, uint32_t color = 0xFFFFFFFF, int32_t size = 12) {
    setUp(*field, x, y, color, size);
    return field;
  }
  static rt::Ref<prism::BitmapData> fixSize(rt::Ref<prism::BitmapData> bitmapData) { return bitmapData; }

  // An event listener that runs one operation of an overlay piece, ignoring
  // the event. The piece owns the listener and removes it before it dies, so
  // the listener holds it by plain pointer (no cycle of handles).
  template <class T>
  static rt::Ref<rt::Function> listener(T* self, void (T::*step)()) {
    return rt::make<rt::NativeFunction>([self, step](rt::Args) {
      (self->*step)();
      return rt::Value();
    });
  }

 private:
  static void setUp(prism::TextField& field, double x, double y, uint32_t color, int32_t size);
};

}  // namespace pixie
