// Every blend mode drawn by GL, pixel by pixel against its formula worked out
// on the CPU from the two inputs: on the window, through a display object and
// through a quad batch, and into a transparent bitmap.
#include <algorithm>
#include <cmath>

#include "DisplayFixture.h"
#include "prism/display/Bitmap.h"
#include "prism/display/Shape.h"

using pxtest::DisplayTest;

namespace {
using prism::BlendMode;

constexpr int N = 40;  // side of both patterns

// What lies underneath: every colour channel ramps, alpha as given per row.
uint32_t destinationPixel(int x, int y, bool varyAlpha) {
  uint32_t a = varyAlpha ? uint32_t(255 - y * 3) : 255;
  return (a << 24) | (uint32_t(x * 6 + 10) << 16) | (uint32_t(y * 6 + 10) << 8) | uint32_t(250 - (x + y) * 3);
}
// What is drawn: other ramps, and four bands of opacity.
uint32_t sourcePixel(int x, int y) {
  static constexpr uint32_t kAlpha[4] = {255, 200, 128, 70};
  return (kAlpha[x * 4 / N] << 24) | (uint32_t(250 - y * 6) << 16) | (uint32_t((x * 13) % 256) << 8) |
         uint32_t(30 + x * 5);
}

rt::Ref<prism::BitmapData> pattern(bool source, bool varyAlpha = false) {
  auto b = rt::make<prism::BitmapData>(N, N, true, 0);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) b->setPixel32(x, y, source ? sourcePixel(x, y) : destinationPixel(x, y, varyAlpha));
  return b;
}

struct Rgba {
  double r, g, b, a;  // premultiplied, 0..1
};
Rgba premultiplied(uint32_t p) {
  double a = (p >> 24) / 255.0;
  return {((p >> 16) & 0xFF) / 255.0 * a, ((p >> 8) & 0xFF) / 255.0 * a, (p & 0xFF) / 255.0 * a, a};
}

// The result of drawing src over dst in a mode, premultiplied.
Rgba reference(BlendMode m, uint32_t srcPixel, uint32_t dstPixel) {
  const Rgba S = premultiplied(srcPixel), D = premultiplied(dstPixel);
  auto per = [&](auto&& channel, auto&& alpha) {
    return Rgba{channel(S.r, D.r), channel(S.g, D.g), channel(S.b, D.b), alpha(S.a, D.a)};
  };
  auto over = [](double s, double d, double as) { return s + d * (1 - as); };
  // The comparing modes: f of the straight colours, weighted by both coverages.
  auto separable = [&](auto&& f) {
    return per(
        [&](double cs, double cd) {
          double s = S.a > 0 ? cs / S.a : 0, b = D.a > 0 ? cd / D.a : 0;
          return cs * (1 - D.a) + cd * (1 - S.a) + S.a * D.a * f(b, s);
        },
        [](double as, double ad) { return as + ad * (1 - as); });
  };
  auto hard = [](double b, double s) { return s <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s); };
  switch (m) {
    case BlendMode::ADD:
      return per([](double s, double d) { return std::min(1.0, s + d); }, [](double s, double d) { return std::min(1.0, s + d); });
    case BlendMode::SUBTRACT:
      return per([](double s, double d) { return std::max(0.0, d - s); }, [&](double s, double d) { return over(s, d, s); });
    case BlendMode::MULTIPLY:
      return per([&](double s, double d) { return s * d + d * (1 - S.a); }, [](double, double d) { return d; });
    case BlendMode::SCREEN:
      return per([](double s, double d) { return s + d * (1 - s); }, [&](double s, double d) { return over(s, d, s); });
    case BlendMode::ERASE:
      return per([&](double, double d) { return d * (1 - S.a); }, [](double s, double d) { return d * (1 - s); });
    case BlendMode::ALPHA:
      return per([&](double, double d) { return d * S.a; }, [](double s, double d) { return d * s; });
    case BlendMode::DIFFERENCE: return separable([](double b, double s) { return std::abs(b - s); });
    case BlendMode::HARDLIGHT: return separable(hard);
    case BlendMode::OVERLAY: return separable([&](double b, double s) { return hard(s, b); });
    case BlendMode::INVERT: return separable([](double b, double) { return 1 - b; });
    case BlendMode::LIGHTEN: return separable([](double b, double s) { return std::max(b, s); });
    case BlendMode::DARKEN: return separable([](double b, double s) { return std::min(b, s); });
    default:  // NORMAL, LAYER and SHADER lay the colour over
      return per([&](double s, double d) { return over(s, d, S.a); }, [&](double s, double d) { return over(s, d, s); });
  }
}

uint32_t byte(double v) { return uint32_t(std::clamp(std::lround(v * 255), 0L, 255L)); }

// A window pixel: opaque, so the premultiplied colour is what shows.
uint32_t onWindow(const Rgba& c) { return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b); }

// A bitmap pixel (straight ARGB) against a premultiplied result, compared
// premultiplied: how much of each colour the pixel adds to what it covers.
::testing::AssertionResult sameArgb(uint32_t got, const Rgba& want, int tol) {
  const Rgba g = premultiplied(got);
  const double gv[4] = {g.r, g.g, g.b, g.a}, wv[4] = {want.r, want.g, want.b, want.a};
  bool ok = true;
  for (int i = 0; i < 4; ++i) ok &= std::abs(gv[i] - wv[i]) * 255 <= tol;
  if (ok) return ::testing::AssertionSuccess();
  char buf[128];
  std::snprintf(buf, sizeof buf, "got %08X, want premultiplied a %.3f r %.3f g %.3f b %.3f", got, want.a, want.r,
                want.g, want.b);
  return ::testing::AssertionFailure() << buf;
}

// Every pixel of a transparent destination pattern drawn over by the source
// pattern in a mode; the first few that differ are reported.
void expectEveryPixel(prism::BitmapData& target, BlendMode m, int tol) {
  int bad = 0;
  for (int y = 0; y < N && bad < 4; ++y)
    for (int x = 0; x < N && bad < 4; ++x) {
      auto r = sameArgb(target.getPixel32(x, y), reference(m, sourcePixel(x, y), destinationPixel(x, y, true)), tol);
      if (!r) {
        ++bad;
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << r.message();
      }
    }
}

constexpr BlendMode kModes[] = {BlendMode::NORMAL,   BlendMode::ADD,     BlendMode::ALPHA,   BlendMode::DARKEN,
                                BlendMode::DIFFERENCE, BlendMode::ERASE, BlendMode::HARDLIGHT, BlendMode::INVERT,
                                BlendMode::LAYER,    BlendMode::LIGHTEN, BlendMode::MULTIPLY, BlendMode::OVERLAY,
                                BlendMode::SCREEN,   BlendMode::SHADER,  BlendMode::SUBTRACT};
}  // namespace

TEST_F(DisplayTest, EveryBlendModeMatchesItsFormulaOnTheWindow) {
  auto dst = pattern(false), src = pattern(true);
  auto root = prism::Lib::current();
  // Left: a bitmap object in the mode. Right, from x 100: a quad batch whose
  // blend is overridden, as the engine's cameras draw sprites.
  auto under1 = rt::make<prism::Bitmap>(dst);
  auto top1 = rt::make<prism::Bitmap>(src);
  under1->x = top1->x = 10;
  under1->y = top1->y = 20;
  auto under2 = rt::make<prism::Bitmap>(dst);
  under2->x = 100;
  under2->y = 20;
  auto quads = rt::make<prism::Shape>();
  root->addChild(under1);
  root->addChild(top1);
  root->addChild(under2);
  root->addChild(quads);
  auto rect = rt::make<prism::FloatVector>(std::vector<double>{0, 0, N, N});
  auto place = rt::make<prism::FloatVector>(std::vector<double>{100, 20});
  for (BlendMode m : kModes) {
    SCOPED_TRACE(prism::blendModeToString(m));
    top1->blendMode = m;
    auto& g = quads->graphics();
    g.clear();
    g.overrideBlendMode(m);
    g.beginBitmapFill(src);
    g.drawQuads(rect.get(), nullptr, place.get());
    auto img = frame();
    ASSERT_TRUE(img);
    int bad = 0;
    for (int y = 0; y < N && bad < 4; ++y)
      for (int x = 0; x < N && bad < 4; ++x) {
        uint32_t want = onWindow(reference(m, sourcePixel(x, y), destinationPixel(x, y, false)));
        auto a = pxtest::near(at(img, 10 + x, 20 + y), want, 3), b = pxtest::near(at(img, 100 + x, 20 + y), want, 3);
        if (!a || !b) {
          ++bad;
          ADD_FAILURE() << "pixel " << x << "," << y << (a ? "" : " object: ") << (a ? "" : a.message())
                        << (b ? "" : " quads: ") << (b ? "" : b.message());
        }
      }
    // Nothing outside the drawn box changes.
    EXPECT_TRUE(pxtest::near(at(img, 10 + N + 2, 20 + N / 2), 0));
    EXPECT_TRUE(pxtest::near(at(img, 60, 20 + N + 2), 0));
  }
}

TEST_F(DisplayTest, EveryBlendModeMatchesItsFormulaOverTransparentPixels) {
  // Drawn into the bitmap's pixels, in the mode that draw is given.
  auto top = rt::make<prism::Bitmap>(pattern(true));
  for (BlendMode m : kModes) {
    SCOPED_TRACE(prism::blendModeToString(m));
    auto target = pattern(false, true);
    target->draw(top, nullptr, nullptr, m);
    expectEveryPixel(*target, m, 3);
  }
}

TEST_F(DisplayTest, LayerDrawsTheGroupApartAndLaysItOverOnce) {
  // Two overlapping opaque squares in a half-transparent group: as a layer
  // the overlap shows the upper square once over the background; without
  // it each square is laid over at half alpha and the lower shows through.
  auto root = prism::Lib::current();
  auto back = rt::make<prism::Shape>();
  back->graphics().beginFill(0x0000FF);
  back->graphics().drawRect(0, 0, W, H);
  root->addChild(back);
  auto group = rt::make<prism::Sprite>();
  group->alpha = 0.5;
  group->x = 20;
  group->y = 20;
  auto a = rt::make<prism::Shape>(), b = rt::make<prism::Shape>();
  a->graphics().beginFill(0xFF0000);
  a->graphics().drawRect(0, 0, 60, 60);
  b->graphics().beginFill(0x00FF00);
  b->graphics().drawRect(30, 30, 60, 60);
  // An erasing child cuts into the layer only, not into what lies beneath.
  auto cut = rt::make<prism::Shape>();
  cut->graphics().beginFill(0xFFFFFF);
  cut->graphics().drawRect(70, 70, 20, 20);
  cut->blendMode = BlendMode::ERASE;
  group->addChild(a);
  group->addChild(b);
  group->addChild(cut);
  root->addChild(group);

  group->blendMode = BlendMode::LAYER;
  auto img = frame();
  EXPECT_TRUE(pxtest::near(at(img, 20 + 45, 20 + 45), 0x008080, 4));  // green once over blue
  EXPECT_TRUE(pxtest::near(at(img, 20 + 10, 20 + 10), 0x800080, 4));  // red over blue
  EXPECT_TRUE(pxtest::near(at(img, 20 + 80, 20 + 80), 0x0000FF, 4));  // cut out of the layer: the background
  EXPECT_TRUE(pxtest::near(at(img, 5, 5), 0x0000FF));

  group->blendMode = BlendMode::NORMAL;
  img = frame();
  EXPECT_TRUE(pxtest::near(at(img, 20 + 45, 20 + 45), 0x408040, 4));  // green over half red over blue
  EXPECT_TRUE(pxtest::near(at(img, 20 + 80, 20 + 80), 0x004040, 4));  // the erase reaches the background
}

TEST(BlendModeNumbers, ScriptsAndDataFilesMeanTheTableNumbers) {
  const std::pair<int32_t, BlendMode> table[] = {
      {0, BlendMode::ADD},       {1, BlendMode::ALPHA},     {2, BlendMode::DARKEN},  {3, BlendMode::DIFFERENCE},
      {4, BlendMode::ERASE},     {5, BlendMode::HARDLIGHT}, {6, BlendMode::INVERT},  {7, BlendMode::LAYER},
      {8, BlendMode::LIGHTEN},   {9, BlendMode::MULTIPLY},  {10, BlendMode::NORMAL}, {11, BlendMode::OVERLAY},
      {12, BlendMode::SCREEN},   {13, BlendMode::SHADER},   {14, BlendMode::SUBTRACT}};
  for (auto [n, m] : table) {
    EXPECT_EQ(prism::blendModeFromNumber(n), m) << n;
    EXPECT_EQ(prism::blendModeNumber(m), n) << n;
    EXPECT_EQ(rt::fromValue<BlendMode>(rt::Value(n)), m) << n;
    EXPECT_EQ(rt::fromValue<BlendMode>(rt::Value(double(n))), m) << n;
    // Read back by a script, a mode is its number, whether written as one or by name.
    EXPECT_EQ(rt::ValueTraits<BlendMode>::to(m), rt::Value(n)) << n;
    EXPECT_EQ(rt::ValueTraits<BlendMode>::to(rt::fromValue<BlendMode>(rt::Value(prism::blendModeToString(m)))),
              rt::Value(n))
        << n;
  }
  for (int32_t n : {-1, 15, 255}) {
    EXPECT_FALSE(prism::blendModeFromNumber(n)) << n;
    EXPECT_EQ(rt::fromValue<BlendMode>(rt::Value(n)), BlendMode::NORMAL) << n;
  }
}

TEST(BlendModesOnTheCpu, BitmapOverBitmapMatchesTheFormulaGlDrawsWith) {
  // Drawing one bitmap into another is done on the CPU; it must agree with
  // what the GL renderer draws for the same mode.
  auto src = pattern(true);
  for (BlendMode m : kModes) {
    SCOPED_TRACE(prism::blendModeToString(m));
    auto target = pattern(false, true);
    target->draw(src, nullptr, nullptr, m);
    expectEveryPixel(*target, m, 2);
  }
}
