#include "laxjson/SimpleStyle.h"

using laxjson::SimpleStyle;

RT_REFLECT(SimpleStyle, "laxjson.SimpleStyle") { c.constructor<>(); }
