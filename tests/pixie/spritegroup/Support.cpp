/*
 * Reflects Probe in one source file, apart from the header that tests share.
 */
#include "SpriteGroupSupport.h"

#include "runtime/ClassBuilder.h"

using pxtest::Probe;

RT_REFLECT(Probe, "tests.spritegroup.Probe") {}
