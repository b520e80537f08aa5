/*
 * Registers the layout operations so that scripts can call them by name; no constructor is
 * registered, as the class is abstract and only its subclasses can be created.
 */
#include "laxjson/EncodeStyle.h"

#include "runtime/ClassBuilder.h"

using laxjson::EncodeStyle;

RT_REFLECT(EncodeStyle, "laxjson.EncodeStyle") {
  c.method("beginObject", &EncodeStyle::beginObject)
      .method("endObject", &EncodeStyle::endObject)
      .method("beginArray", &EncodeStyle::beginArray)
      .method("endArray", &EncodeStyle::endArray)
      .method("firstEntry", &EncodeStyle::firstEntry)
      .method("entrySeperator", &EncodeStyle::entrySeperator)
      .method("keyValueSeperator", &EncodeStyle::keyValueSeperator);
}
