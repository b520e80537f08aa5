#include "pixie/path/PxPath.h"

#include "pixie/PxObject.h"
#include "runtime/ClassBuilder.h"

using pixie::PxPath;

RT_REFLECT(PxPath, "pixie.path.PxPath") {
  c.field("active", &PxPath::active).field("object", &PxPath::object).method("update", &PxPath::update).constructor<>();
}
