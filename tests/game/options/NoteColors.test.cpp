// The note colour editor: its opening state, the selection by keys and the
// skin switch, and the colour tools: the readouts and markers of a colour,
// the wheel and bar maths, the palette pick, typed and pasted hex digits,
// and the resets of a channel and of a whole lane.
#include <cmath>
#include <numbers>

#include "OptionsFixture.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/util/PxColor.h"
#include "prism/display/BitmapData.h"
#include "source/objects/PlayStateLink.h"
#include "source/objects/StrumNote.h"
#include "source/options/NotesSubState.h"

using game::ClientPrefs;
using game::NotesSubState;
using optest::PxKey;

namespace {

class NoteColors : public optest::OptionsTest {
 protected:
  NotesSubState* open() {
    NotesSubState* s = openPage<NotesSubState>();
    EXPECT_TRUE(s);
    return s;
  }
  static uint32_t stored(int32_t lane, int32_t channel, bool pixel = false) {
    const rt::Ref<rt::Array>& t = pixel ? ClientPrefs::data->arrowRGBPixel : ClientPrefs::data->arrowRGB;
    return uint32_t(int64_t(t->items[size_t(lane)].at(size_t(channel)).toFloat()));
  }
  static game::StrumNote* strum(NotesSubState* s, size_t i) {
    return dynamic_cast<game::StrumNote*>(s->myNotes->members[i].get());
  }
};

}  // namespace

TEST_F(NoteColors, OpensOnTheFirstLaneAndChannelAndSelectsByKeys) {
  NotesSubState* s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->curSelectedNote, 0);
  EXPECT_EQ(s->curSelectedMode, 0);
  EXPECT_TRUE(s->onModeColumn);
  EXPECT_FALSE(s->modeBG->visible);
  EXPECT_FALSE(s->notesBG->visible);
  EXPECT_EQ(s->dataArray.get(), ClientPrefs::data->arrowRGB.get());  // edited in place
  ASSERT_EQ(s->myNotes->members.size(), 4u);
  EXPECT_EQ(strum(s, 0)->animation->_curAnim->name, "confirm");
  EXPECT_EQ(strum(s, 1)->animation->_curAnim->name, "pressed");
  EXPECT_DOUBLE_EQ(strum(s, 0)->alpha, 1);
  EXPECT_DOUBLE_EQ(strum(s, 2)->alpha, 0.6);
  EXPECT_DOUBLE_EQ(strum(s, 2)->x, 390);

  tap(PxKey::LEFT);  // channel 0 wraps to 2
  EXPECT_EQ(s->curSelectedMode, 2);
  EXPECT_TRUE(s->modeBG->visible);
  tap(PxKey::RIGHT);
  EXPECT_EQ(s->curSelectedMode, 0);
  tap(PxKey::DOWN);  // the receptor row takes the focus
  EXPECT_FALSE(s->onModeColumn);
  EXPECT_TRUE(s->notesBG->visible);
  EXPECT_FALSE(s->modeBG->visible);
  tap(PxKey::LEFT);  // lane 0 wraps to the last
  EXPECT_EQ(s->curSelectedNote, 3);
  EXPECT_EQ(strum(s, 3)->animation->_curAnim->name, "confirm");

  // CONTROL switches to the pixel colours and back, keeping the selection.
  tap(PxKey::CONTROL);
  EXPECT_TRUE(s->onPixel);
  EXPECT_EQ(s->dataArray.get(), ClientPrefs::data->arrowRGBPixel.get());
  EXPECT_EQ(game::PlayStateLink::stageUI, "normal");
  EXPECT_EQ(s->myNotes->members.size(), 4u);
  EXPECT_EQ(s->curSelectedNote, 3);
  tap(PxKey::CONTROL);
  EXPECT_FALSE(s->onPixel);
  EXPECT_EQ(s->dataArray.get(), ClientPrefs::data->arrowRGB.get());

  tap(PxKey::ESCAPE);
  EXPECT_FALSE(page<NotesSubState>());
}

TEST_F(NoteColors, ReadoutsAndMarkersFollowTheColour) {
  NotesSubState* s = open();
  ASSERT_TRUE(s);
  const double cx = s->colorWheel->x + s->colorWheel->width / 2, cy = s->colorWheel->y + s->colorWheel->height / 2;
  const double r = s->colorWheel->width / 2;
  struct Case {
    uint32_t color;
    const char *red, *green, *blue, *hex;
    double degrees, saturation, brightness;
  };
  const Case cases[] = {
      {0xFFFF8800, "255", "136", "0", "FF8800", pixie::PxColor(int32_t(0xFFFF8800)).get_hue(), 1, 1},
      {0xFFFF0000, "255", "0", "0", "FF0000", 0, 1, 1},
      {0xFF00FF00, "0", "255", "0", "00FF00", 120, 1, 1},
      {0xFF808080, "128", "128", "128", "808080", 0, 0, 128 / 255.0},
      {0xFF000000, "0", "0", "0", "000000", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    s->setShaderColor(int32_t(c.color));
    s->updateColors();
    EXPECT_EQ(s->alphabetR->text, c.red);
    EXPECT_EQ(s->alphabetG->text, c.green);
    EXPECT_EQ(s->alphabetB->text, c.blue);
    EXPECT_EQ(s->alphabetHex->text, c.hex);
    const double a = c.degrees * std::numbers::pi / 180;
    EXPECT_NEAR(s->colorWheelSelector->x, cx + std::sin(a) * r * c.saturation, 1e-6);
    EXPECT_NEAR(s->colorWheelSelector->y, cy - std::cos(a) * r * c.saturation, 1e-6);
    EXPECT_NEAR(s->colorGradientSelector->y, s->colorGradient->y + s->colorGradient->height * (1 - c.brightness), 1e-6);
    EXPECT_EQ(uint32_t(s->getShader()->r), c.color);  // the lane's palette follows
    EXPECT_EQ(uint32_t(strum(s, 0)->rgbShader->r), c.color);
  }
  EXPECT_NEAR(pixie::PxColor(int32_t(0xFFFF8800)).get_hue(), 32.2, 0.1);
}

TEST_F(NoteColors, WheelAndBarPickByPosition) {
  NotesSubState* s = open();
  ASSERT_TRUE(s);
  const double cx = s->colorWheel->x + s->colorWheel->width / 2, cy = s->colorWheel->y + s->colorWheel->height / 2;
  struct Case {
    double dx, dy;
    double hue;
  };
  // Straight up is hue 0; the integer wrap puts below at 181 and left at 271.
  const Case cases[] = {{0, -180, 0}, {180, 0, 90}, {0, 180, 181}, {-180, 0, 271}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hue);
    const pixie::PxColor got(s->wheelColorAt(pixie::PxPoint::get(cx + c.dx, cy + c.dy), 1));
    EXPECT_EQ(got, pixie::PxColor::fromHSB(c.hue, 1, 1));
  }
  // The centre gives the grey of the stored brightness.
  EXPECT_EQ(uint32_t(s->wheelColorAt(pixie::PxPoint::get(cx, cy), 0.5)), 0xFF808080u);

  // The bar: top full brightness, bottom black; a black stored colour gives greys.
  s->_storedColor = int32_t(0xFFFF0000);
  EXPECT_EQ(uint32_t(s->gradientColorAt(s->colorGradient->y)), 0xFFFF0000u);
  EXPECT_EQ(uint32_t(s->gradientColorAt(s->colorGradient->y + s->colorGradient->height)), 0xFF000000u);
  s->_storedColor = int32_t(0xFF000000);
  EXPECT_EQ(uint32_t(s->gradientColorAt(s->colorGradient->y + s->colorGradient->height / 2)), 0xFF808080u);
}

TEST_F(NoteColors, PaletteGivesItsPixelsInsideThePictureOnly) {
  NotesSubState* s = open();
  ASSERT_TRUE(s);
  prism::BitmapData& bitmap = *s->colorPalette->graphic->bitmap;
  bitmap.setPixel32(1, 0, 0x00123456);  // a clear pixel: its alpha goes with it
  const double x = s->colorPalette->x, y = s->colorPalette->y;
  EXPECT_EQ(uint32_t(*s->paletteColorAt(x + 25, y + 5)), 0x00123456u);
  EXPECT_EQ(uint32_t(*s->paletteColorAt(x, y)), bitmap.getPixel32(0, 0));
  EXPECT_FALSE(s->paletteColorAt(x - 1, y));
  EXPECT_FALSE(s->paletteColorAt(x + bitmap.get_width() * 20.0, y));
  EXPECT_FALSE(s->paletteColorAt(x, y + bitmap.get_height() * 20.0 + 3));
}

TEST_F(NoteColors, PastedTextMustBeSixHexDigits) {
  struct Case {
    const char* text;
    std::optional<uint32_t> color;
  };
  const Case cases[] = {{"#00ff00", 0xFF00FF00}, {"  0x00FF00 ", 0xFF00FF00}, {"00FF00", 0xFF00FF00},
                        {"0X12ab34", 0xFF12AB34}, {"FF00FF00", std::nullopt}, {"red", std::nullopt},
                        {"", std::nullopt},       {"GG0000", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<int32_t> got = NotesSubState::pastedColor(c.text);
    ASSERT_EQ(got.has_value(), c.color.has_value());
    if (got) {
      EXPECT_EQ(uint32_t(*got), *c.color);
    }
  }
}

TEST_F(NoteColors, TypedDigitsReplaceAtTheCaretAndResetsRestoreDefaults) {
  NotesSubState* s = open();
  ASSERT_TRUE(s);
  s->setShaderColor(int32_t(0xFFFF8800));
  s->updateColors();
  s->hexTypeNum = 0;
  tap(PxKey::ZERO);
  EXPECT_EQ(stored(0, 0), 0xFF0F8800u);
  EXPECT_EQ(s->hexTypeNum, 1);
  tap(PxKey::LEFT);
  tap(PxKey::LEFT);  // stays at 0
  EXPECT_EQ(s->hexTypeNum, 0);
  EXPECT_EQ(s->curSelectedMode, 0);  // the arrows move the caret, not the selection
  tap(PxKey::G);                     // not a hex digit
  EXPECT_EQ(stored(0, 0), 0xFF0F8800u);
  for (int32_t key : {PxKey::A, PxKey::NUMPADONE, PxKey::B, PxKey::TWO, PxKey::C, PxKey::THREE}) tap(key);
  EXPECT_EQ(stored(0, 0), 0xFFA1B2C3u);
  EXPECT_EQ(s->hexTypeNum, -1);  // typing past the last digit ends it
  EXPECT_FALSE(s->hexTypeLine->visible);

  // Reset: the selected channel only, or with Shift the whole lane.
  s->curSelectedMode = 1;
  s->setShaderColor(int32_t(0xFF112233));
  tap(PxKey::R);
  EXPECT_EQ(stored(0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(stored(0, 0), 0xFFA1B2C3u);
  down(PxKey::SHIFT);
  tap(PxKey::R);
  up(PxKey::SHIFT);
  EXPECT_EQ(stored(0, 0), 0xFFC24B99u);
  EXPECT_EQ(uint32_t(s->getShader()->r), 0xFFC24B99u);
  EXPECT_EQ(uint32_t(strum(s, 0)->rgbShader->r), 0xFFC24B99u);
}
