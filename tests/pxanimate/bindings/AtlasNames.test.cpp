// The names the texture-atlas animation classes give scripts and the
// debugger console, one list per class as its description gives them: a name
// the bindings leave out fails that class's test.
#include <gtest/gtest.h>

#include "pxanimate/PxAnimateClasses.h"
#include "support/MemberNames.h"

namespace {

// Checks that the names scripts use on each class can be found through the bindings. Every row
// pairs a full class name with its member names, and GoogleTest turns each row into a test of its
// own. The suite registers the classes once, then each test asks for the names its class lacks and
// expects none. Fields, methods, statics and accessors such as `set_tint` share one flat list, so
// a row does not say which kind a name is. A class without a row is not tested here, so a new
// class needs a new row.
const pxtest::MemberNames kAtlasTypes[] = {
  {"pxanimate.frames.PxAnimateFrames",
   {"parents", "zip", "data", "new", "fromTextureAtlas", "fromAnimateAtlas", "textureAtlasHelper", "animateConcat",
    "max", "fromSparrow", "fromStarling", "fromCocos2D", "fromJson", "fromEdgeAnimate", "fromEaselJS",
    "starlingHelper", "cocosHelper", "texturePackerHelper"}},
  {"pxanimate.animate.PxSymbol",
   {"filterPool", "_sprite", "_checking", "activeCount", "_sprites", "timeline", "length", "name", "labels",
    "onCallback", "layers", "curFrame", "_curFrame", "_tick", "new", "update", "hideLayer", "showLayer",
    "getFrameLabel", "getFrameLabels", "getFrameLabelNames", "getNextToFrameLabel", "addCallbackTo",
    "getCallbackFrom", "removeCallbackFrom", "removeAllCallbacksFrom", "fireCallbacks", "getElement",
    "getElementIndex", "getElementByName", "swapElements"}},
  {"pxanimate.animate.PxTimeline",
   {"_parent", "_layers", "length", "totalFrames", "new", "fromJSON", "add", "get", "getList", "getListNames", "hide",
    "show", "remove"}},
  {"pxanimate.animate.PxKeyFrame",
   {"name", "_filterFrame", "_bitmapMatrix", "callbacks", "_parent", "index", "duration", "colorEffect", "_elements",
    "_renderDirty", "_ff", "filters", "new", "fromJSON", "add", "remove", "get", "getList", "fireCallbacks",
    "removeCallbacks", "clone", "destroy", "update", "toString"}},
  {"pxanimate.animate.SymbolParameters",
   {"_parent", "_filterBitmap", "instance", "type", "loop", "reverse", "firstFrame", "_curFrame", "name",
    "colorEffect", "cacheAsBitmap", "_cacheAsBitmap", "_renderDirty", "_layerDirty", "_colorEffect",
    "transformationPoint", "filters", "cacheAsBitmapMatrix", "_cacheBitmapMatrix", "new", "update", "reset",
    "destroy"}},
  {"pxanimate.animate.PxMetaData", {"name", "frameRate", "new", "destroy"}},
  {"pxanimate.animate.PxLabel",
   {"frame", "name", "callbacks", "new", "fireCallbacks", "removeCallbacks", "toString"}},
  {"pxanimate.geom.PxMatrix3D", {"rawData", "new", "clone", "toMatrix", "fromMatrix", "concat2D", "toString"}},
  {"pxanimate.animate.PxAnim",
   {"stageInstance", "curInstance", "metadata", "symbolDictionary", "animsMap", "buttonMap", "isPlaying",
    "onComplete", "framerate", "frameDelay", "swfRender", "lastPlayedAnim", "_parent", "_tick", "curSymbol",
    "curFrame", "length", "loopType", "reversed", "symbolType", "finished", "new", "_loadAtlas", "setSymbols",
    "addBySymbol", "addBySymbolIndices", "addByAnimIndices", "addByCustomTimeline", "play", "pause", "resume",
    "stop", "update", "getByName", "getByInstance", "getFrameLabel", "getFrameLabels", "getNextToFrameLabel", "addCallbackTo",
    "removeCallbackFrom", "removeAllCallbacksFrom", "goToFrameLabel", "startsWith", "toString", "destroy"}},
  {"pxanimate.PxAnimate",
   {"anim", "rect", "_symbols", "showPivot", "_pivot", "_indicator", "renderer", "filterCamera", "_sprite",
    "pressed", "_mat", "new", "loadAtlas", "loadAtlasEx", "atlasSetting", "_removeBOM", "setTheSettings",
    "setButtonPack", "setButtonFrames", "updateAnimation", "destroy", "draw", "parseElement", "drawLimb",
    "limbOnScreen", "renderFilter", "applyFilter"}},
  {"pxanimate.effects.PxColorEffect", {"renderDirty", "c_Transform", "new", "__create", "process"}},
  {"pxanimate.effects.PxTint", {"tint", "new", "set_tint", "process"}},
  {"pxanimate.effects.PxBrightness", {"brightness", "new", "set_brightness", "process"}},
  {"pxanimate.effects.PxAlpha", {"alpha", "new", "set_alpha", "process"}},
  {"pxanimate.effects.PxAdvanced", {"colorTransform", "new", "set_colorTransform", "get_colorTransform", "process"}},
  {"pxanimate.motion.DynamicMatrix",
   {"m_width", "m_height", "m_matrix", "MATRIX_ORDER_PREPEND", "MATRIX_ORDER_APPEND", "new", "create", "destroy",
    "getWidth", "getHeight", "getValue", "setValue", "loadIdentity", "loadZeros", "multiplyNumber", "add",
    "multiply"}},
  {"pxanimate.motion.ColorMatrix",
   {"lumR", "lumG", "lumB", "new", "setBrightnessMatrix", "setContrastMatrix", "setSaturationMatrix",
    "setHueMatrix", "getFlatArray"}},
  {"pxanimate.motion.AdjustColor",
   {"m_brightnessMatrix", "m_contrastMatrix", "m_saturationMatrix", "m_hueMatrix", "m_finalMatrix", "brightness",
    "contrast", "saturation", "hue", "s_arrayOfDeltaIndex", "new", "set_brightness", "set_contrast",
    "set_saturation", "set_hue", "allValuesAreSet", "calculateFinalMatrix", "calculateFinalFlatArray"}},
  {"pxanimate.display.PxAnimateFilterRenderer",
   {"renderer", "context", "new", "applyFilter", "graphicstoBitmapData", "setRenderer", "applyBlend"}},
  {"pxanimate.filters.BevelFilter",
   {"distance", "angle", "highlightColor", "highlightAlpha", "shadowColor", "shadowAlpha", "blurX", "blurY",
    "strength", "quality", "type", "knockout", "__distance", "__angle", "__highlightColor", "__highlightAlpha",
    "__shadowColor", "__shadowAlpha", "__blurX", "__blurY", "__strength", "__quality", "__type", "__knockout",
    "get_distance", "set_distance", "get_angle", "set_angle", "get_highlightColor", "set_highlightColor",
    "get_highlightAlpha", "set_highlightAlpha", "get_shadowColor", "set_shadowColor", "get_shadowAlpha",
    "set_shadowAlpha", "get_blurX", "set_blurX", "get_blurY", "set_blurY", "get_strength", "set_strength",
    "get_quality", "set_quality", "get_type", "set_type", "get_knockout", "set_knockout", "__offsetX", "__offsetY",
    "__horizontalPasses", "__verticalPasses", "__leftExtension", "__rightExtension", "__topExtension",
    "__bottomExtension", "__numShaderPasses", "__needSecondBitmapData", "__preserveObject", "__renderDirty",
    "__innerCombineShader", "__combineShader", "__fullCombineShader", "new", "clone", "__updateSize",
    "__calculateNumShaderPasses", "__initShader"}},
  {"pxanimate.animate.PxLayer",
   {"_filterCamera", "_filterFrame", "_filterMatrix", "_renderable", "_parent", "name", "_labels", "type",
    "_keyframes", "length", "_currFrame", "new", "get", "_get", "_setCurFrame", "add", "remove", "rename", "hide",
    "show", "get_length", "set_type", "set__parent", "destroy", "fromJSON"}},
  {"pxanimate.data.AnimationData",
   {"setFieldBool", "colorFromString", "fromColorJson", "parseColorEffect", "fromFilterJson"}},
  {"pxanimate.filters.BevelShader", {"new"}},
  {"pxanimate.filters.CombineShader", {"new"}},
  {"pxanimate.filters.InnerCombineShader", {"new"}},
  {"pxanimate.filters.FullCombineShader", {"new"}},
  {"pxanimate.frames.PropertyList", {"_dateRegex", "parse", "parseDict", "parseValue", "parseDate"}},
  {"pxanimate.zip.Zip",
   {"i", "reader", "new", "read", "readEntryHeader", "readExtraFields", "readZipDate", "readZip", "unzip"}},
  {"pxanimate.animate.PxElement",
   {"_parent", "symbol", "bitmap", "matrix", "new", "set_bitmap", "set_matrix", "destroy", "toString", "fromJSON"}},
  {"pxanimate.animate.ButtonEvent", {"callback", "sound", "new", "fire", "destroy"}},
};

// The parameter is one row of the table, which GetParam() returns inside the test. The fixture
// holds no state of its own, so rows do not depend on one another and may run alone or in any
// order, provided that the registration below has run first.
class AtlasNames : public ::testing::TestWithParam<pxtest::MemberNames> {
 protected:
  // GoogleTest calls this static function once before the first test of the suite, not once for
  // each row. The lookups go by class name, so the classes must be registered before any of them
  // is made. Doing it here rather than in a test body means that running a single row through a
  // filter, or splitting the rows over several processes, still registers everything that row
  // needs.
  static void SetUpTestSuite() { pxanimate::PxAnimateClasses::registerAll(); }
};

// Runs once for each row. For the PxTint row, for example, it looks for `tint`, `new`, `set_tint`
// and `process` on "pxanimate.effects.PxTint", and it passes only when the list of missing names
// comes back empty.
TEST_P(AtlasNames, EveryNameIsReachable) {
  // The missing names are gathered first and judged together, so a single run shows everything a
  // class lacks instead of stopping at the first gap.
  const std::vector<std::string> missing = pxtest::missingMembers(GetParam());
  // The message carries the class name and the joined names, because the bare condition would only
  // say that a vector was not empty.
  EXPECT_TRUE(missing.empty()) << GetParam().type << " lacks " << pxtest::joined(missing);
}

// ValuesIn takes the whole array, so a row added to the table becomes a test with no change here.
// The last argument names each test after its row instead of by index. GoogleTest accepts only
// letters, digits and underscores in such names and refuses duplicates, so the dots of a class
// name cannot appear as they are, and two rows must not lead to the same test name.
INSTANTIATE_TEST_SUITE_P(Types, AtlasNames, ::testing::ValuesIn(kAtlasTypes), pxtest::memberTestName);

}  // namespace
