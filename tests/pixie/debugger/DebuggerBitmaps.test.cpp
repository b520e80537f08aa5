// The debugger overlay's embedded images: each class's dotted name, the
// resource name made from it, the embedded PNG's size and colour format, and
// the bitmap a by-name construction with (0, 0) gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "keel/Resources.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/debug/GraphicArrowLeft.h"
#include "pixie/system/debug/GraphicArrowRight.h"
#include "pixie/system/debug/GraphicBitmapLog.h"
#include "pixie/system/debug/GraphicCloseButton.h"
#include "pixie/system/debug/GraphicConsole.h"
#include "pixie/system/debug/GraphicDrawDebug.h"
#include "pixie/system/debug/GraphicInteractive.h"
#include "pixie/system/debug/GraphicLog.h"
#include "pixie/system/debug/GraphicPixie.h"
#include "pixie/system/debug/GraphicStats.h"
#include "pixie/system/debug/GraphicWatch.h"
#include "pixie/system/debug/GraphicWindowHandle.h"
#include "pixie/system/debug/interaction/tools/GraphicCursorCross.h"
#include "pixie/system/debug/interaction/tools/GraphicEraserTool.h"
#include "pixie/system/debug/interaction/tools/GraphicMoverTool.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorDefault.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorRotate.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorScaleX.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorScaleXY.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorScaleY.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformTool.h"
#include "pixie/system/debug/stats/GraphicMaximizeButton.h"
#include "pixie/system/debug/stats/GraphicMinimizeButton.h"
#include "prism/display/BitmapData.h"

using namespace pixie;

namespace {

// The values are the colour type byte of the PNG header, so the test compares them to it with a
// plain cast. Bit is colour type 0, greyscale, and stands here for the one-bit image: the test
// expects depth 1 for it where the others have 8, and asks no clear pixels of it.
enum Format { GreyAlpha = 4, Rgba = 6, Bit = 0 };

struct Image {
  // A pointer to the accessor rather than the class itself, so staticClass is called from the test
  // loop and not while the table is being initialised.
  rt::ClassInfo& (*cls)();
  const char* dotted;
  // The prefix "__ASSET__:bitmap_" and then the dotted name with each dot turned into an
  // underscore. Underscores already there stay, so "debug._PxDebugger.GraphicPixie" ends as
  // "debug__PxDebugger_GraphicPixie" with two in a row. It is written out in full so that the test
  // does not repeat the rule it checks.
  const char* resourceName;
  // In pixels, checked twice: against the PNG header and against the bitmap built from it.
  int width, height;
  Format format;
};

// The PNG header fields: width, height, bit depth, colour type, interlacing.
struct Header {
  uint32_t width = 0, height = 0;
  // No header byte can be -1, so a header that was not read fails these checks too, even where the
  // expected value is 0, as for Bit's colour type and for interlacing.
  int depth = -1, colourType = -1, interlace = -1;
};

// Reads the fields at fixed offsets, since a PNG starts with an 8-byte signature followed by the
// IHDR chunk: its length at 8, its type at 12 and its data from 16. Data that is too short or has
// no IHDR there gives the default Header, which matches no row of the table.
Header readHeader(const rt::Bytes& bytes) {
  Header h;
  const uint8_t* p = bytes.data.data();
  // The last byte read below is at offset 28, hence at least 29 bytes. The size is tested first,
  // so the memcmp never reads past a short buffer.
  if (bytes.size() < 29 || std::memcmp(p + 12, "IHDR", 4) != 0) return h;
  // PNG integers have their high byte first: 0, 0, 0, 11 gives 11. Each byte is widened before its
  // shift because a plain uint8_t would be promoted to a signed int, too small for a high byte of
  // 0x80 or more shifted by 24.
  auto be32 = [](const uint8_t* q) { return uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 8 | q[3]; };
  h.width = be32(p + 16);
  h.height = be32(p + 20);
  h.depth = p[24];
  h.colourType = p[25];
  // Offsets 26 and 27, the compression and filter methods, are passed over.
  h.interlace = p[28];
  return h;
}

// One row for each class. A row added or removed also changes the count the test expects.
const Image kImages[] = {
    {&GraphicArrowLeft::staticClass, "pixie.system.debug.GraphicArrowLeft",
     "__ASSET__:bitmap_pixie_system_debug_GraphicArrowLeft", 11, 11, GreyAlpha},
    {&GraphicArrowRight::staticClass, "pixie.system.debug.GraphicArrowRight",
     "__ASSET__:bitmap_pixie_system_debug_GraphicArrowRight", 11, 11, GreyAlpha},
    {&GraphicBitmapLog::staticClass, "pixie.system.debug.GraphicBitmapLog",
     "__ASSET__:bitmap_pixie_system_debug_GraphicBitmapLog", 11, 11, GreyAlpha},
    {&GraphicCloseButton::staticClass, "pixie.system.debug.GraphicCloseButton",
     "__ASSET__:bitmap_pixie_system_debug_GraphicCloseButton", 8, 8, GreyAlpha},
    {&GraphicConsole::staticClass, "pixie.system.debug.GraphicConsole",
     "__ASSET__:bitmap_pixie_system_debug_GraphicConsole", 11, 11, GreyAlpha},
    {&GraphicCursorCross::staticClass, "pixie.system.debug.interaction.tools.GraphicCursorCross",
     "__ASSET__:bitmap_pixie_system_debug_interaction_tools_GraphicCursorCross", 11, 11, Rgba},
    {&GraphicDrawDebug::staticClass, "pixie.system.debug._PxDebugger.GraphicDrawDebug",
     "__ASSET__:bitmap_pixie_system_debug__PxDebugger_GraphicDrawDebug", 11, 11, GreyAlpha},
    {&GraphicEraserTool::staticClass, "pixie.system.debug.interaction.tools._Eraser.GraphicEraserTool",
     "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Eraser_GraphicEraserTool", 11, 11, GreyAlpha},
    {&GraphicPixie::staticClass, "pixie.system.debug._PxDebugger.GraphicPixie",
     "__ASSET__:bitmap_pixie_system_debug__PxDebugger_GraphicPixie", 12, 12, Rgba},
    {&GraphicInteractive::staticClass, "pixie.system.debug.GraphicInteractive",
     "__ASSET__:bitmap_pixie_system_debug_GraphicInteractive", 11, 11, GreyAlpha},
    {&GraphicLog::staticClass, "pixie.system.debug.GraphicLog", "__ASSET__:bitmap_pixie_system_debug_GraphicLog", 11,
     11, Rgba},
    {&GraphicMaximizeButton::staticClass, "pixie.system.debug.stats._Stats.GraphicMaximizeButton",
     "__ASSET__:bitmap_pixie_system_debug_stats__Stats_GraphicMaximizeButton", 10, 10, GreyAlpha},
    {&GraphicMinimizeButton::staticClass, "pixie.system.debug.stats._Stats.GraphicMinimizeButton",
     "__ASSET__:bitmap_pixie_system_debug_stats__Stats_GraphicMinimizeButton", 10, 10, GreyAlpha},
    {&GraphicMoverTool::staticClass, "pixie.system.debug.interaction.tools._Mover.GraphicMoverTool",
     "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Mover_GraphicMoverTool", 11, 11, GreyAlpha},
    {&GraphicStats::staticClass, "pixie.system.debug.GraphicStats", "__ASSET__:bitmap_pixie_system_debug_GraphicStats",
     11, 11, Rgba},
    {&GraphicTransformCursorDefault::staticClass,
     "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorDefault",
     "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformCursorDefault", 11, 11, Rgba},
    {&GraphicTransformCursorRotate::staticClass,
     "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorRotate",
     "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformCursorRotate", 10, 10, Bit},
    {&GraphicTransformCursorScaleX::staticClass,
     "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleX",
     "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleX", 10, 10,
     GreyAlpha},
    {&GraphicTransformCursorScaleXY::staticClass,
     "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleXY",
     "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleXY", 10, 10, Rgba},
    {&GraphicTransformCursorScaleY::staticClass,
     "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleY",
     "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleY", 10, 10, Rgba},
    {&GraphicTransformTool::staticClass, "pixie.system.debug.interaction.tools._Transform.GraphicTransformTool",
     "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformTool", 11, 11, Rgba},
    {&GraphicWatch::staticClass, "pixie.system.debug.GraphicWatch", "__ASSET__:bitmap_pixie_system_debug_GraphicWatch",
     11, 11, Rgba},
    {&GraphicWindowHandle::staticClass, "pixie.system.debug._Window.GraphicWindowHandle",
     "__ASSET__:bitmap_pixie_system_debug__Window_GraphicWindowHandle", 10, 10, GreyAlpha},
};

}  // namespace

TEST(DebuggerBitmaps, NamesSizesAndFormatsOfTheEmbeddedImages) {
  EXPECT_EQ(std::size(kImages), 23u);  // the whole family, the cross included
  // Comes before the loop, which looks the images up by their resource names.
  PxAssets::registerEmbedded();
  for (const Image& image : kImages) {
    SCOPED_TRACE(image.dotted);
    rt::ClassInfo& cls = image.cls();
    EXPECT_EQ(cls.name, image.dotted);
    EXPECT_TRUE(cls.isSubclassOf(prism::BitmapData::staticClass()));
    // Read with a null object: the name belongs to the class, so no bitmap has to be built first.
    EXPECT_EQ(cls.findProperty("resourceName")->get(nullptr).asString(), image.resourceName);

    rt::Ref<rt::Bytes> bytes = keel::Resources::getBytes(image.resourceName);
    // An assertion, because the next step dereferences the bytes; a failure here ends the test and
    // leaves the later rows unchecked.
    ASSERT_NE(bytes, nullptr);
    Header h = readHeader(*bytes);
    EXPECT_EQ(h.width, uint32_t(image.width));
    EXPECT_EQ(h.height, uint32_t(image.height));
    EXPECT_EQ(h.colourType, int(image.format));
    EXPECT_EQ(h.depth, image.format == Bit ? 1 : 8);
    EXPECT_EQ(h.interlace, 0);

    // Built by name with the debugger's (0, 0): the image's own size and pixels.
    const std::array<rt::Value, 2> args{rt::Value(0), rt::Value(0)};
    rt::Ref<prism::BitmapData> bitmap = rt::cast<prism::BitmapData>(cls.create(args));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->get_width(), image.width);
    EXPECT_EQ(bitmap->get_height(), image.height);
    // Gathered over the whole image: one pixel of a kind is enough to set its flag.
    bool anyOpaque = false, anyClear = false;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        // The pixel is ARGB with alpha in the top byte, so 0xFF3080FF gives 0xFF. Partly
        // transparent pixels set neither flag.
        uint32_t alpha = bitmap->getPixel32(x, y) >> 24;
        anyOpaque |= alpha == 0xFF;
        anyClear |= alpha == 0;
      }
    EXPECT_TRUE(anyOpaque);
    // Greyscale of colour type 0 has no alpha channel, so a clear pixel is expected only of the
    // other two formats.
    if (image.format != Bit) {
      EXPECT_TRUE(anyClear) << "a drawn shape on a clear ground";
    }
  }
}
