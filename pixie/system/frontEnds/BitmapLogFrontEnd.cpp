/*
 * Keeps a bounded list of named bitmaps for a debug start and binds its calls for scripts; each
 * call that really alters the list raises `changes` by one, and refused calls leave both alone.
 */
#include "pixie/system/frontEnds/BitmapLogFrontEnd.h"

#include "pixie/system/frontEnds/InertCalls.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

void BitmapLogFrontEnd::add(const rt::Value& bitmap, const std::string& name) {
  prism::BitmapData* data = bitmap.objectAs<prism::BitmapData>();
  if (!live || !data) return;
  // With 64 entries held, the 65th call first drops the oldest, so the size stays at 64 while
  // `changes` still rises.
  if (entries.size() >= kMaxEntries) entries.erase(entries.begin());
  entries.push_back({rt::Ref<prism::BitmapData>(data), name});
  ++changes;
}

void BitmapLogFrontEnd::clear() {
  if (entries.empty()) return;
  entries.clear();
  ++changes;
}

void BitmapLogFrontEnd::clearAt(int32_t index) {
  if (index < 0 || size_t(index) >= entries.size()) return;
  entries.erase(entries.begin() + index);
  ++changes;
}

}  // namespace pixie

using pixie::BitmapLogFrontEnd;
using B = pixie::BitmapLogFrontEnd;

RT_REFLECT(BitmapLogFrontEnd, "pixie.system.frontEnds.BitmapLogFrontEnd") {
  using pixie::arg;
  using pixie::argText;
  auto none = [](auto f) { return pixie::noResult<B>(f); };
  // An index that is no number becomes -1, which clearAt's range check turns away.
  c.methodArgs("add", none([](B& b, rt::Args a) { b.add(arg(a, 0), argText(a, 1)); }))
      .methodArgs("clear", none([](B& b, rt::Args) { b.clear(); }))
      .methodArgs("clearAt", none([](B& b, rt::Args a) { b.clearAt(arg(a, 0).isNumber() ? arg(a, 0).toInt() : -1); }));
  pixie::acceptCalls(c, {"viewCache"});
  c.constructor<>();
}
