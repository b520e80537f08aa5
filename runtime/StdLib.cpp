/*
 * Touches each listed runtime class once through staticClass(), dropping the results, since the
 * calls matter for the registration they trigger. There is no other state here and nothing is
 * returned to the caller. A class added to the library needs its own include and its own call in
 * the list.
 */
#include "runtime/StdLib.h"

#include "runtime/ds/ArraySort.h"
#include "runtime/ds/Map.h"
#include "runtime/json/Json.h"
#include "runtime/fs/File.h"
#include "runtime/io/BytesInput.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/Path.h"
#include "runtime/regex/EReg.h"
#include "runtime/text/BaseCode.h"
#include "runtime/std/DateTools.h"
#include "runtime/std/Math.h"
#include "runtime/std/Reflect.h"
#include "runtime/std/Std.h"
#include "runtime/std/Sys.h"
#include "runtime/std/Type.h"
#include "runtime/sys/Log.h"
#include "runtime/sys/Timer.h"
#include "runtime/text/StringBuf.h"
#include "runtime/text/StringTools.h"
#include "runtime/time/Date.h"
#include "runtime/zip/Deflate.h"
#include "runtime/zip/ZipReader.h"
#include "runtime/xml/Xml.h"

namespace rt {

void StdLib::init() {
  Json::staticClass();
  Xml::staticClass();
  EReg::staticClass();
  FileSystem::staticClass();
  File::staticClass();
  Path::staticClass();
  // The four concrete maps are named one by one; their base, Map, is not in the list.
  StringMap::staticClass();
  IntMap::staticClass();
  ObjectMap::staticClass();
  EnumValueMap::staticClass();
  StringTools::staticClass();
  BaseCode::staticClass();
  Date::staticClass();
  StringBuf::staticClass();
  ArraySort::staticClass();
  Log::staticClass();
  Timer::staticClass();
  Deflate::staticClass();
  BytesInput::staticClass();
  ZipReader::staticClass();
  Math::staticClass();
  Std::staticClass();
  Reflect::staticClass();
  Type::staticClass();
  Type::valueType();
  Sys::staticClass();
  DateTools::staticClass();
}

}  // namespace rt
