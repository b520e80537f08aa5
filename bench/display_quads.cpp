// CPU cost of submitting 10,000 textured quads per frame: through
// Graphics.drawQuads with a shader fill (vertex building, parameter snapshot,
// upload and draw), against a bare loop that builds the same vertices and
// issues the same GL calls by hand. GPU completion is outside the timing.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <malloc.h>

#include <random>
#include <vector>

#include "prism/Lib.h"
#include "prism/display/Shape.h"
#include "prism/shaders/GraphicsShader.h"
#include "runtime/Runtime.h"

namespace {

constexpr int kQuads = 10000;

struct Scene {
  prism::Stage* stage = nullptr;
  rt::Ref<prism::GraphicsShader> shader;
  rt::Ref<prism::BitmapData> texture;
  rt::Ref<prism::FloatVector> rects, transforms, alphas;
  rt::Ref<prism::Shape> shape;
  bool ok = false;

  Scene() {
    rt::Runtime::init();
    keel::WindowAttributes a;
    a.title = "display_quads";
    a.width = 256;
    a.height = 256;
    stage = prism::Lib::init(a);
    if (!prism::Lib::hasDisplay()) return;
    const char* frag =
        "varying vec2 prism_TextureCoordv;\nvarying float vAlpha;\nuniform sampler2D bitmap;\n"
        "void main(void) { gl_FragColor = texture2D(bitmap, prism_TextureCoordv) * vAlpha; }\n";
    const char* vert =
        "attribute vec4 prism_Position;\nattribute vec2 prism_TextureCoord;\nattribute float alpha;\n"
        "uniform mat4 prism_Matrix;\nvarying vec2 prism_TextureCoordv;\nvarying float vAlpha;\n"
        "void main(void) { prism_TextureCoordv = prism_TextureCoord; vAlpha = alpha;"
        " gl_Position = prism_Matrix * prism_Position; }\n";
    shader = rt::make<prism::GraphicsShader>(frag, vert);
    texture = rt::make<prism::BitmapData>(64, 64, true, 0xFFFFFFFF);
    shader->bitmap->input = texture;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, 250), cell(0, 15);
    rects = rt::make<prism::FloatVector>();
    transforms = rt::make<prism::FloatVector>();
    alphas = rt::make<prism::FloatVector>();
    for (int i = 0; i < kQuads; ++i) {
      rects->data.insert(rects->data.end(), {std::floor(cell(rng)) * 4, std::floor(cell(rng)) * 4, 4, 4});
      transforms->data.insert(transforms->data.end(), {1, 0, 0, 1, pos(rng), pos(rng)});
      alphas->data.insert(alphas->data.end(), {1, 1, 1, 1});
    }
    shape = rt::make<prism::Shape>();
    stage->addChild(shape);
    ok = shader->program() != 0;
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void finishUntimed(benchmark::State& state) {
  state.PauseTiming();
  glFinish();
  state.ResumeTiming();
}

void BM_GraphicsDrawQuads(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) {
    state.SkipWithError("no display");
    return;
  }
  auto* alpha = s.shader->get_data()->get("alpha").objectAs<prism::ShaderParameterFloat>();
  prism::Graphics& g = s.shape->graphics();
  for (auto _ : state) {
    g.clear();
    alpha->value = s.alphas;
    g.beginShaderFill(s.shader);
    g.drawQuads(s.rects.get(), nullptr, s.transforms.get());
    s.stage->render();
    finishUntimed(state);
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_GraphicsDrawQuads)->Unit(benchmark::kMicrosecond);

void BM_BareGLQuads(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) {
    state.SkipWithError("no display");
    return;
  }
  prism::GraphicsShader& sh = *s.shader;
  GLuint program = sh.program();
  GLint pos = sh.__position->index, uv = sh.__textureCoord->index, mat = sh.__matrix->index;
  GLint alphaLoc = s.shader->get_data()->get("alpha").objectAs<prism::ShaderParameterFloat>()->index;
  GLint sampler = sh.bitmap->index;
  GLuint tex = s.texture->texture();
  std::vector<uint16_t> idx(size_t(kQuads) * 6);
  for (int q = 0; q < kQuads; ++q) {
    uint16_t b = uint16_t(q * 4);
    uint16_t* i = idx.data() + q * 6;
    i[0] = b; i[1] = uint16_t(b + 1); i[2] = uint16_t(b + 2); i[3] = uint16_t(b + 1); i[4] = uint16_t(b + 3); i[5] = uint16_t(b + 2);
  }
  GLuint vbo = 0, ibo = 0;
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
  std::vector<float> verts(size_t(kQuads) * 4 * 5);
  const float proj[16] = {2.f / 256, 0, 0, 0, 0, -2.f / 256, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  const double* r = s.rects->data.data();
  const double* t = s.transforms->data.data();
  const double* al = s.alphas->data.data();
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 256, 256);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (int q = 0; q < kQuads; ++q) {
      const double* rq = r + q * 4;
      const double* tq = t + q * 6;
      double w = rq[2], h = rq[3];
      float u0 = float(rq[0] / 64), v0 = float(rq[1] / 64), u1 = float((rq[0] + w) / 64), v1 = float((rq[1] + h) / 64);
      float* v = verts.data() + size_t(q) * 20;
      v[0] = float(tq[4]); v[1] = float(tq[5]); v[2] = u0; v[3] = v0; v[4] = float(al[q * 4]);
      v[5] = float(tq[0] * w + tq[4]); v[6] = float(tq[1] * w + tq[5]); v[7] = u1; v[8] = v0; v[9] = float(al[q * 4 + 1]);
      v[10] = float(tq[2] * h + tq[4]); v[11] = float(tq[3] * h + tq[5]); v[12] = u0; v[13] = v1; v[14] = float(al[q * 4 + 2]);
      v[15] = float(tq[0] * w + tq[2] * h + tq[4]); v[16] = float(tq[1] * w + tq[3] * h + tq[5]); v[17] = u1; v[18] = v1;
      v[19] = float(al[q * 4 + 3]);
    }
    glUseProgram(program);
    glUniformMatrix4fv(mat, 1, GL_FALSE, proj);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform1i(sampler, 0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * 4), verts.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(GLuint(pos));
    glEnableVertexAttribArray(GLuint(uv));
    glEnableVertexAttribArray(GLuint(alphaLoc));
    glVertexAttribPointer(GLuint(pos), 2, GL_FLOAT, GL_FALSE, 20, nullptr);
    glVertexAttribPointer(GLuint(uv), 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(8));
    glVertexAttribPointer(GLuint(alphaLoc), 1, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(16));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
    finishUntimed(state);
  }
  glDisableVertexAttribArray(GLuint(pos));
  glDisableVertexAttribArray(GLuint(uv));
  glDisableVertexAttribArray(GLuint(alphaLoc));
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_BareGLQuads)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Mesa's software rasteriser makes and frees about 2 MB of small blocks per
  // draw; whether glibc then gives the heap top back to the system (and pays
  // page faults to get it again next frame) depends on which unrelated block
  // happens to sit at the top. Both cases run with trimming off so that they
  // compare the submission work, not the heap layout.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
