// PxDestroyUtil: release helpers that always hand back null, so an owner drops
// a member and stores the result in one statement:
//   _frame = PxDestroyUtil::destroy(_frame);
//
// The C++ forms are templates over anything with the operation (destroy, put,
// dispose, contains/removeChild); the by-name forms used by scripts work on
// values and call the same operations by name.
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API PxDestroyUtil {
  RT_STATIC_CLASS(PxDestroyUtil)

 public:
  template <class T>
  static std::nullptr_t destroy(const rt::Ref<T>& obj) {
    if (obj) obj->destroy();
    return nullptr;
  }
  template <class T>
  static std::nullptr_t destroyArray(std::vector<rt::Ref<T>>* array) {
    if (!array) return nullptr;
    for (size_t i = 0; i < array->size(); ++i)
      if ((*array)[i]) (*array)[i]->destroy();
    array->clear();
    return nullptr;
  }
  template <class T>
  static std::nullptr_t put(const rt::Ref<T>& obj) {
    if (obj) obj->put();
    return nullptr;
  }
  template <class T>
  static std::nullptr_t putArray(std::vector<rt::Ref<T>>* array) {
    if (!array) return nullptr;
    for (size_t i = 0; i < array->size(); ++i)
      if ((*array)[i]) (*array)[i]->put();
    array->clear();
    return nullptr;
  }
  template <class B>
  static std::nullptr_t dispose(const rt::Ref<B>& bitmap) {
    if (bitmap) bitmap->dispose();
    return nullptr;
  }
  // The bitmap itself when it already has the wanted size; otherwise it is disposed and null comes back.
  template <class B>
  static rt::Ref<B> disposeIfNotEqual(const rt::Ref<B>& bitmap, double width, double height) {
    if (!bitmap) return nullptr;
    if (double(bitmap->width) == width && double(bitmap->height) == height) return bitmap;
    bitmap->dispose();
    return nullptr;
  }
  template <class C, class O>
  static std::nullptr_t removeChild(const rt::Ref<C>& parent, const rt::Ref<O>& child) {
    if (parent && child && parent->contains(child.get())) parent->removeChild(child);
    return nullptr;
  }

  // Value forms: each element's operation is called by name; null elements are skipped.
  static rt::Value destroyValue(const rt::Value& obj);
  static rt::Value destroyArrayValue(rt::Array* array);
  // destroyArray as scripts call it by name: refused unless every object in
  // it is the calling script's own mod's.
  static rt::Value destroyArrayByName(rt::Array* array);
  static rt::Value putValue(const rt::Value& obj);
  static rt::Value putArrayValue(rt::Array* array);
  static rt::Value disposeValue(const rt::Value& bitmap);
  static rt::Value disposeIfNotEqualValue(const rt::Value& bitmap, double width, double height);
  static rt::Value removeChildValue(const rt::Value& parent, const rt::Value& child);
};

}  // namespace pixie
