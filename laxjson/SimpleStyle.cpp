/*
 * Registers SimpleStyle and its default constructor with the runtime's reflection.
 */
#include "laxjson/SimpleStyle.h"

#include "runtime/ClassBuilder.h"

using laxjson::SimpleStyle;

RT_REFLECT(SimpleStyle, "laxjson.SimpleStyle") { c.constructor<>(); }
