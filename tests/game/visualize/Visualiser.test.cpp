// The sample reader, the mesh renderer and the two visualiser sprites over a
// sound of known samples, played on the null audio device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pixie/PxG.h"
#include "pixie/graphics/tile/PxDrawTrianglesItem.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/media/Sound.h"
#include "runtime/sys/Log.h"
#include "source/bravio/audio/visualize/PolygonSpectogram.h"
#include "source/bravio/audio/visualize/SpectogramSprite.h"
#include "source/bravio/audio/visualize/VisShit.h"
#include "source/bravio/graphics/rendering/MeshRender.h"
#include "pixie/sprite/SpriteTestSupport.h"
#include "game/visualize/VisualiserSupport.h"

using game::MeshRender;
using game::PolygonSpectogram;
using game::SampleView;
using game::SpectogramSprite;
using game::VisShit;
using game::VISTYPE;

namespace {

rt::Ref<rt::Bytes> pcm(const std::vector<int16_t>& values) {
  std::vector<uint8_t> b;
  for (int16_t v : values) {
    b.push_back(uint8_t(uint16_t(v) & 0xFF));
    b.push_back(uint8_t(uint16_t(v) >> 8));
  }
  return rt::make<rt::Bytes>(std::move(b));
}

// Stereo at 44.1 kHz; value i is f(i).
template <class F>
rt::Ref<pixie::PxSound> soundOf(size_t values, F f) {
  std::vector<int16_t> v(values);
  for (size_t i = 0; i < values; ++i) v[i] = f(i);
  auto b = rt::make<keel::AudioBuffer>();
  b->sampleRate = 44100;
  b->channels = 2;
  b->data = pcm(v);
  auto s = rt::make<pixie::PxSound>();
  s->loadEmbedded(rt::Value(prism::Sound::fromAudioBuffer(b)));
  return s;
}

using Traces = vistest::Traces;
using VisualiserTest = vistest::WithSound<pxtest::SpriteTest>;

}  // namespace

TEST(VisualiserReader, LevelsReadTwoValuesOnAndZeroOutsideTheBuffer) {
  auto view = SampleView::of(pcm({32767, 1234, -32767, -32768}));
  const VisShit::Levels l = VisShit::levelsAt(view.get(), 0);
  EXPECT_EQ(l.left, 1);
  EXPECT_EQ(l.right, -1);
  EXPECT_EQ(l.balanced, 0);
  EXPECT_NEAR(VisShit::levelsAt(view.get(), 3).left, -1.0000305, 1e-7);
  struct Case {
    int32_t index;
    double left, right;
  } cases[] = {{-1, 0, 1234 / 32767.0}, {-3, 0, 0}, {2, -1, 0}, {4, 0, 0}, {1 << 30, 0, 0}, {-(1 << 30), 0, 0}};
  for (const Case& c : cases) {
    auto got = VisShit::getCurAud(view, c.index);
    EXPECT_EQ(got->left, c.left) << c.index;
    EXPECT_EQ(got->right, c.right) << c.index;
  }
  EXPECT_EQ(VisShit::getCurAud(nullptr, 0)->balanced, 0);
  // A sub-view reads inside its own window only, over the same bytes.
  auto sub = view->subview(1, 2);
  EXPECT_EQ(sub->bytes.get(), view->bytes.get());
  EXPECT_EQ(sub->value(0), 1234);
  EXPECT_EQ(sub->value(2), 0);
}

TEST(VisualiserReader, FunnyFFTRowsAndPower) {
  VisShit vis;
  const std::pair<size_t, size_t> rows[] = {{0, 0}, {306, 1}, {1024, 2}, {1025, 3}};
  for (auto [samples, want] : rows) {
    const auto got = vis.funnyFFT(std::vector<double>(samples, 0.3));
    ASSERT_EQ(got.size(), want) << samples;
    for (const auto& row : got) EXPECT_EQ(row.size(), 513u);
  }
  EXPECT_NEAR(vis.funnyFFT(std::vector<double>(1024, 1.0))[0][0], 0.25, 1e-12);
}

// With I just pressed every bin traces its index, then "seconds;position;power"
// in the number text of the platform (1 not 1.000000, a tiny power not 0.000000);
// with C the row count follows.
TEST(VisualiserReader, FunnyFFTTracesItsBinsInThePlatformsNumberText) {
  rt::Ref<pixie::PxKeyboard> was = pixie::PxG::keys;
  pixie::PxG::keys = rt::make<pixie::PxKeyboard>();
  pixie::PxG::keys->updateKeyStates(pixie::PxKey::I, true);
  pixie::PxG::keys->updateKeyStates(pixie::PxKey::C, true);
  VisShit vis;
  std::vector<std::vector<double>> rows;
  std::vector<std::string> lines;
  {
    Traces traces;
    rows = vis.funnyFFT(std::vector<double>(1024, 1e-4), 2);
    lines = traces.lines;
  }
  pixie::PxG::keys = was;
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(lines.size(), 2 * 2 * 513 + 1);
  const struct {
    size_t line;
    std::string text;
  } cases[] = {
      {0, "0"},
      {1, "0;1;" + rt::floatToString(rows[0][0])},
      {2, "1"},
      {2 * 513, "0"},
      {2 * 513 + 1, rt::floatToString(512 / 22050.0) + ";1;" + rt::floatToString(rows[1][0])},
      {2 * 2 * 513, "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(lines[c.line], c.text) << c.line;
  EXPECT_LT(rows[0][0], 1e-6);
  EXPECT_EQ(lines[1].find("0.000000"), std::string::npos) << lines[1];
}

TEST_F(VisualiserTest, ReaderTakesTheBufferOnceTheSoundPlays) {
  auto s = soundOf(100, [](size_t i) { return int16_t(i); });
  s->_sound->__buffer->data->data.push_back(0);  // 201 bytes
  VisShit vis(s);
  Traces traces;
  ASSERT_TRUE(vistest::takesDataOncePlaying(vis, *s));
  EXPECT_EQ(vis.numSamples, 100);
  EXPECT_EQ(vis.sampleRate, 44100);
  // The sound's own bytes, not a copy.
  EXPECT_EQ(vis.audioData->bytes.get(), s->_sound->__buffer->data.get());
  EXPECT_EQ(traces.lines, (std::vector<std::string>{"got audio buffer shit", "44100", "16"}));
  vis.checkAndSetBuffer();
  EXPECT_EQ(traces.lines.size(), 3u);
  VisShit none;
  none.checkAndSetBuffer();
  EXPECT_FALSE(none.setBuffer);
}

TEST_F(VisualiserTest, MeshAppendsInOrderAndRefusesNegativeVertices) {
  auto m = rt::make<MeshRender>(0, 0, int32_t(0xFF00FF00));
  EXPECT_EQ(m->build_vertex(1, 2), 0);
  EXPECT_EQ(m->build_vertex(3, 4), 1);
  EXPECT_EQ(m->vertices->data, (std::vector<double>{1, 2, 3, 4}));
  m->clear();
  m->build_tri(0, 0, 1, 0, 1, 1);
  EXPECT_EQ(m->indices->data, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(m->vertex_count, 3);
  EXPECT_EQ(m->index_count, 3);
  m->clear();
  EXPECT_EQ(m->build_vertex(0, 0), 0);
  m->clear();
  m->build_quad(0, 0, 10, 0, 10, 10, 0, 10);
  EXPECT_EQ(m->vertices->data, (std::vector<double>{10, 0, 0, 0, 10, 10, 0, 10}));
  EXPECT_EQ(m->indices->data, (std::vector<int32_t>{1, 0, 2, 1, 2, 3}));
  m->clear();
  m->add_quad(0, 1, 2, 3);
  EXPECT_EQ(m->indices->data, (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
  m->add_tri(-1, 0, 1);
  m->add_tri(0, -7, 1);
  EXPECT_EQ(m->index_count, 6);
  m->destroy();
}

// The counters are open to scripts: an append at one set far past the
// vectors' ends lengthened them to it (2^30 vertices: 16 GiB at once), and
// one set below 0 wrapped to the end of memory.
TEST_F(VisualiserTest, AnAppendAtACounterSetOutOfRangeIsRefusedAndTold) {
  const int32_t last = int32_t(MeshRender::kMaxEntries / 2) - 1;  // the last vertex a mesh holds
  struct Case {
    int32_t vertexCount, indexCount;
    bool vertexKept, triangleKept;
  } cases[] = {
      {0, 0, true, true},
      {last, int32_t(MeshRender::kMaxEntries) - 3, true, true},
      {last + 1, int32_t(MeshRender::kMaxEntries) - 2, false, false},
      {1 << 30, 1 << 30, false, false},
      {-1, -3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vertexCount) + ", " + std::to_string(c.indexCount));
    auto m = rt::make<MeshRender>();
    Traces traces;
    m->vertex_count = c.vertexCount;
    m->index_count = c.indexCount;
    EXPECT_EQ(m->build_vertex(1, 2), c.vertexCount);
    m->add_tri(0, 0, 0);
    EXPECT_EQ(m->vertex_count, c.vertexCount + (c.vertexKept ? 1 : 0));
    EXPECT_LE(m->vertices->data.size(), MeshRender::kMaxEntries);
    EXPECT_LE(m->indices->data.size(), MeshRender::kMaxEntries);
    if (c.triangleKept) {
      EXPECT_EQ(m->indices->data.size(), size_t(c.indexCount) + 3);
    }
    EXPECT_EQ(traces.lines.size(), c.vertexKept && c.triangleKept ? 0u : 1u);  // once for the mesh
    m->destroy();
  }
}

TEST_F(VisualiserTest, DrawingSkipsTrianglesNamingMissingVertices) {
  auto m = rt::make<MeshRender>(0, 0, int32_t(0xFFFFFFFF));
  m->build_tri(0, 0, 10, 0, 0, 10);
  m->add_tri(0, 1, 99);  // no vertex 99
  m->build_tri(20, 0, 30, 0, 20, 10);
  camera->clearDrawStack();
  m->draw();
  // Only the two whole triangles reach the camera, and the mesh keeps all three.
  EXPECT_EQ(m->indices->data.size(), 9u);
  int32_t drawn = 0;
  std::vector<int32_t> named;
  for (pixie::PxDrawBaseItem* item = camera->_headOfDrawStack.get(); item; item = item->next.get()) {
    drawn += item->get_numTriangles();
    if (auto* t = item->as<pixie::PxDrawTrianglesItem>()) named = t->indices->data;
  }
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(named, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  m->destroy();
}

TEST_F(VisualiserTest, PolygonRebuildHolds720QuadsFollowingTheSound) {
  auto s = soundOf(44100 * 2 * 2, [](size_t i) { return int16_t((i / 2) % 2 ? 16383 : -16384); });
  auto poly = rt::make<PolygonSpectogram>(s);
  poly->generateSection(0, 1);
  EXPECT_EQ(poly->vertex_count, 0);  // the sound has not played yet
  s->play();
  s->_time = 500;
  poly->update(0.016);
  EXPECT_EQ(poly->vertex_count, 2880);
  EXPECT_EQ(poly->vertices->data.size(), 5760u);
  EXPECT_EQ(poly->index_count, 4320);
  EXPECT_EQ(poly->prevAudioData->byteLength, 8820 * 2);
  EXPECT_EQ(poly->prevAudioData->bytes.get(), poly->audioData->bytes.get());
  // The first quad: (0, 0), (2, 0), p, p + (2, 2) stored second corner first.
  const std::vector<double>& v = poly->vertices->data;
  const double px = v[4], py = v[5];
  EXPECT_EQ(py, 0);
  EXPECT_EQ((std::vector<double>(v.begin(), v.begin() + 8)), (std::vector<double>{2, 0, 0, 0, px, py, px + 2, py + 2}));

  // A paused sound's time stands still: no rebuild.
  poly->clear();
  poly->update(0.016);
  EXPECT_EQ(poly->vertex_count, 0);
  // Start below 0 is 0; at or past the end nothing; a long section is cut at the end.
  poly->generateSection(-5, 1);
  EXPECT_EQ(poly->prevAudioData->byteOffset, 0);
  poly->generateSection(s->get_length(), 1);
  EXPECT_EQ(poly->vertex_count, 0);
  poly->generateSection(1900, 1);
  EXPECT_EQ(poly->vertex_count, 2880);
  EXPECT_EQ(poly->prevAudioData->byteOffset + poly->prevAudioData->byteLength, int64_t(poly->numSamples) * 2);
  // STATIC leaves the mesh to explicit calls.
  poly->visType = VISTYPE::STATIC;
  poly->clear();
  s->_time = 900;
  poly->update(0.016);
  EXPECT_EQ(poly->vertex_count, 0);
  poly->destroy();

  auto lonely = rt::make<PolygonSpectogram>();
  lonely->update(0.016);
  lonely->generateSection();
  lonely->checkAndSetBuffer();
  EXPECT_EQ(lonely->vertex_count, 0);
  lonely->destroy();
}

TEST_F(VisualiserTest, SpectogramSpriteLinesAndVisibility) {
  auto s = soundOf(44100 * 2, [](size_t i) { return int16_t(i % 200 * 100); });
  auto spr = rt::make<SpectogramSprite>(s);
  const auto& members = spr->get_members();
  ASSERT_EQ(members.size(), 500u);
  auto at = [&](size_t i) { return members[i]->as<pixie::PxSprite>(); };
  EXPECT_EQ(at(0)->x, 100);
  EXPECT_DOUBLE_EQ(at(499)->y, 718.56);
  EXPECT_FALSE(at(7)->active);
  EXPECT_EQ(spr->wavOptimiz, 10);

  spr->visType = VISTYPE::STATIC;
  spr->update(0.016);
  for (size_t i : {0u, 10u, 20u}) EXPECT_TRUE(at(i)->visible) << i;
  for (size_t i : {1u, 15u}) EXPECT_FALSE(at(i)->visible) << i;
  spr->generateSection();
  EXPECT_EQ(spr->wavOptimiz, 10);  // nothing before the sound plays
  spr->wavOptimiz = 0;             // counts as 1
  spr->update(0.016);
  EXPECT_TRUE(at(1)->visible);

  s->play();
  const double y499 = at(499)->y;
  spr->visType = VISTYPE::UPDATED;
  spr->update(0.016);
  EXPECT_EQ(spr->wavOptimiz, 8);
  EXPECT_TRUE(at(496)->visible);
  EXPECT_FALSE(at(497)->visible);
  EXPECT_EQ(at(499)->y, y499);
  // More lines asked for than there are members: the missing ones are skipped.
  spr->lengthOfShit = 2000;
  spr->updateVisulizer();
  spr->lengthOfShit = 2147483647;  // the steps past the members are not even run
  spr->updateVisulizer();
  spr->lengthOfShit = 500;
  spr->visType = VISTYPE::FREQUENCIES;
  spr->update(0.016);
  spr->regenLineShit();
  EXPECT_EQ(spr->get_members().size(), 1000u);
  EXPECT_EQ(at(500)->ID, 0);
  spr->destroy();
}

TEST(VisualiserReader, AViewWhoseFieldsAreChangedStillReadsInsideItsBytes) {
  auto view = SampleView::of(pcm({100, 200, 300}));
  view->byteOffset = 4;  // as a script may set it: the window now runs past the bytes
  EXPECT_EQ(view->value(0), 300);
  EXPECT_EQ(view->value(1), 0);
  view->byteOffset = -6;
  EXPECT_EQ(view->value(0), 0);
  view->bytes = pcm({1});
  view->byteOffset = 0;
  EXPECT_EQ(view->value(1), 0);
}

// A script may set the rows (detail x height) or the line count to anything:
// each frame built that many quads, each regen that many sprites, until the
// game froze or ran out of memory. They are held to a bound, told once for
// each size asked, and the values a song uses are built as they are.
TEST_F(VisualiserTest, RowsAndLinesAScriptAsksForAreHeldToABound) {
  auto s = soundOf(44100 * 2 * 2, [](size_t i) { return int16_t(i % 300 * 50); });
  s->play();
  struct Rows {
    double detail, height;
    int32_t built;
    bool told;
  } rows[] = {
      {1, 720, 720, false},
      {1e9, 720, PolygonSpectogram::kMaxRows, true},
      {2, 1e300, PolygonSpectogram::kMaxRows, true},  // past what an int holds
      {std::nan(""), 720, 0, false},
      {-3, 720, 0, false},
  };
  for (const Rows& r : rows) {
    SCOPED_TRACE(std::to_string(r.detail) + " x " + std::to_string(r.height));
    auto poly = rt::make<PolygonSpectogram>(s, int32_t(0xFFFFFFFF), r.height, r.detail);
    Traces traces;
    for (double t : {300.0, 400.0}) {
      s->_time = t;
      poly->update(0.016);
      EXPECT_EQ(poly->vertex_count, 4 * r.built);
    }
    std::vector<std::string> told;  // the reader traces its first take of the data too
    for (const std::string& line : traces.lines)
      if (line.starts_with("PolygonSpectogram:")) told.push_back(line);
    EXPECT_EQ(told.size(), r.told ? 1u : 0u);
    if (r.told && !told.empty()) {
      EXPECT_NE(told[0].find("more than " + std::to_string(PolygonSpectogram::kMaxRows)), std::string::npos) << told[0];
    }
    poly->destroy();
  }

  struct Lines {
    int32_t asked;
    size_t made;
  } lines[] = {{500, 500}, {SpectogramSprite::kMaxLines, size_t(SpectogramSprite::kMaxLines)},
               {2147483647, size_t(SpectogramSprite::kMaxLines)}};
  for (const Lines& l : lines) {
    SCOPED_TRACE(l.asked);
    Traces traces;
    auto spr = rt::make<SpectogramSprite>(s, int32_t(0xFFFFFFFF), 720, l.asked);
    EXPECT_EQ(spr->get_members().size(), l.made);
    const size_t told = size_t(std::count_if(traces.lines.begin(), traces.lines.end(),
                                             [](const std::string& t) { return t.starts_with("SpectogramSprite:"); }));
    EXPECT_EQ(told, size_t(l.asked) > l.made ? 1u : 0u);
    spr->update(0.016);
    spr->destroy();
  }
}
