/*
 * Publishes the point handle's shared class-level names, plus a by-name constructor that allocates
 * directly, bypassing the pool.
 */
#include "pixie/math/PxPoint.h"

#include "prism/geom/Point.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

RT_STATIC_REFLECT(PxPoint, "pixie.math.PxPoint") {
  bindStatics(c);
  c.staticMethod("_new", [](double x, double y) { return PxPoint(rt::make<PxBasePoint>(x, y)); },
                 {rt::Value(0.0), rt::Value(0.0)});
}

}  // namespace pixie
