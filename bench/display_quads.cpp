// CPU cost of submitting 10,000 textured quads per frame: through
// Graphics.drawQuads with a shader fill (vertex building, parameter snapshot,
// upload and draw), against a bare loop that builds the same vertices and
// issues the same GL calls by hand. GPU completion is outside the timing.
//
// Both whole frames are mostly Mesa's software rasteriser, so the last lines
// also compare the CPU halves on their own: recording the quads into the
// Graphics (vertices and the parameter snapshot, no GL) against the bare
// loop's vertex building; and the pixels each side's last frame lit on the
// black stage, which must be the same.
#include <cmath>
#include <random>

#include "BenchDisplay.h"
#include "prism/display/Shape.h"

namespace {

constexpr int kQuads = 10000;
constexpr int kSize = 256;

struct Scene {
  prism::Stage* stage = nullptr;
  rt::Ref<prism::GraphicsShader> shader;
  rt::Ref<prism::BitmapData> texture;
  pxbench::QuadLists quads;
  rt::Ref<prism::Shape> shape;
  bool ok = false;

  Scene() {
    stage = pxbench::openWindow("display_quads", kSize);
    if (!stage) return;
    shader = pxbench::minimalShader();
    texture = rt::make<prism::BitmapData>(64, 64, true, 0xFFFFFFFF);
    shader->bitmap->input = texture;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, 250), cell(0, 15);
    for (int i = 0; i < kQuads; ++i) {
      const double cx = std::floor(cell(rng)) * 4, cy = std::floor(cell(rng)) * 4;
      const double tx = pos(rng), ty = pos(rng);
      quads.add(cx, cy, 4, 4, tx, ty);
    }
    shape = rt::make<prism::Shape>();
    stage->addChild(shape);
    stage->color = 0x000000;
    ok = shader->program() != 0;
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// The scene, or null after marking the benchmark skipped.
Scene* sceneOrSkip(benchmark::State& state) {
  Scene& s = scene();
  if (s.ok) return &s;
  state.SkipWithError("no display");
  return nullptr;
}

// The quads recorded into the shape's Graphics with the shader fill.
void record(Scene& s) {
  prism::Graphics& g = s.shape->graphics();
  g.clear();
  s.shader->get_data()->get("alpha").objectAs<prism::ShaderParameterFloat>()->value = s.quads.alphas;
  g.beginShaderFill(s.shader);
  g.drawQuads(s.quads.rects.get(), nullptr, s.quads.transforms.get());
}

void BM_GraphicsDrawQuads(benchmark::State& state) {
  Scene* s = sceneOrSkip(state);
  if (!s) return;
  for (auto _ : state) {
    record(*s);
    s->stage->render();
    pxbench::finishUntimed(state);
  }
  state.counters["lit"] = pxbench::litPixels(kSize);
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_GraphicsDrawQuads)->Unit(benchmark::kMicrosecond);

// The display layer's CPU half: the quads recorded into the Graphics, no render.
void BM_GraphicsRecordQuads(benchmark::State& state) {
  Scene* s = sceneOrSkip(state);
  if (!s) return;
  for (auto _ : state) record(*s);
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_GraphicsRecordQuads)->Unit(benchmark::kMicrosecond);

void BM_BareGLQuads(benchmark::State& state) {
  Scene* s = sceneOrSkip(state);
  if (!s) return;
  pxbench::BareQuads bare(*s->shader, *s->texture, s->quads, kSize);
  for (auto _ : state) {
    bare.frame();
    pxbench::finishUntimed(state);
  }
  state.counters["lit"] = pxbench::litPixels(kSize);
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_BareGLQuads)->Unit(benchmark::kMicrosecond);

void BM_BareVertexBuild(benchmark::State& state) {
  Scene* s = sceneOrSkip(state);
  if (!s) return;
  pxbench::BareQuads bare(*s->shader, *s->texture, s->quads, kSize);
  for (auto _ : state) bare.build();
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_BareVertexBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return pxbench::runMain(argc, argv, [](const RatioReporter& r) {
    if (double x = r.ratio("BM_GraphicsDrawQuads", "BM_BareGLQuads"))
      std::printf("Graphics.drawQuads / bare GL loop = %.2f (%d quads, whole frames)\n", x, kQuads);
    if (double x = r.ratio("BM_GraphicsRecordQuads", "BM_BareVertexBuild"))
      std::printf("recording the quads (no GL) / bare vertex building = %.2f (%.0f us against %.0f us)\n", x,
                  r.time("BM_GraphicsRecordQuads"), r.time("BM_BareVertexBuild"));
    pxbench::reportLit(r, "BM_GraphicsDrawQuads", "BM_BareGLQuads");
  });
}
