/*
 * Builds the scripts' enum on first use, its constructors in Stop's numeric order.
 */
#include "tidescriptBase/Stop.h"

namespace tidescriptBase {

rt::EnumInfo& stopInfo() {
  static rt::EnumInfo* e =
      new rt::EnumInfo("tidescriptBase._Interp.Stop", {{"SBreak", 0}, {"SContinue", 0}, {"SReturn", 0}});
  return *e;
}

}  // namespace tidescriptBase
