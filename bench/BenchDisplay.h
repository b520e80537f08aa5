// What the benchmarks that draw share: their own window, GPU completion kept
// out of the timing, the bare quad-submission loop the display layer and
// the sprites are measured against, and a main with the heap settings that
// keep such runs comparable.
#pragma once

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "BenchRatio.h"
#include "prism/Lib.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Stage.h"
#include "prism/display/Vector.h"
#include "prism/shaders/GraphicsShader.h"
#include "prism/shaders/ShaderParameter.h"
#include "runtime/Runtime.h"

namespace pxbench {

// Opens a size × size window; null when there is no display to open it on.
inline prism::Stage* openWindow(const char* title, int size) {
  rt::Runtime::init();
  keel::WindowAttributes a;
  a.title = title;
  a.width = size;
  a.height = size;
  prism::Stage* stage = prism::Lib::init(a);
  return prism::Lib::hasDisplay() ? stage : nullptr;
}

// Waits for the GPU outside the timed region: the benchmarks measure what
// the CPU spends on submitting a frame.
inline void finishUntimed(benchmark::State& state) {
  state.PauseTiming();
  glFinish();
  state.ResumeTiming();
}

// Pixels of the window's colour buffer that are not black after the last
// frame: two loops compared with each other must light the same pixels, or
// one of them is not drawing what the other does.
inline double litPixels(int size) {
  glFinish();
  std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  double lit = 0;
  for (size_t i = 0; i < px.size(); i += 4) lit += (px[i] | px[i + 1] | px[i + 2]) != 0;
  return lit;
}

// Quad lists as the display layer takes them: per quad a rectangle of the
// texture (x, y, width, height), a 2D matrix (a, b, c, d, tx, ty) and four
// vertex alphas.
// The minimal shader of the bare loops: the texture times a vertex alpha.
inline rt::Ref<prism::GraphicsShader> minimalShader() {
  const char* frag =
      "varying vec2 prism_TextureCoordv;\nvarying float vAlpha;\nuniform sampler2D bitmap;\n"
      "void main(void) { gl_FragColor = texture2D(bitmap, prism_TextureCoordv) * vAlpha; }\n";
  const char* vert =
      "attribute vec4 prism_Position;\nattribute vec2 prism_TextureCoord;\nattribute float alpha;\n"
      "uniform mat4 prism_Matrix;\nvarying vec2 prism_TextureCoordv;\nvarying float vAlpha;\n"
      "void main(void) { prism_TextureCoordv = prism_TextureCoord; vAlpha = alpha;"
      " gl_Position = prism_Matrix * prism_Position; }\n";
  return rt::make<prism::GraphicsShader>(frag, vert);
}

struct QuadLists {
  rt::Ref<prism::FloatVector> rects = rt::make<prism::FloatVector>();
  rt::Ref<prism::FloatVector> transforms = rt::make<prism::FloatVector>();
  rt::Ref<prism::FloatVector> alphas = rt::make<prism::FloatVector>();

  void add(double x, double y, double w, double h, double tx, double ty) {
    rects->data.insert(rects->data.end(), {x, y, w, h});
    transforms->data.insert(transforms->data.end(), {1, 0, 0, 1, tx, ty});
    alphas->data.insert(alphas->data.end(), {1, 1, 1, 1});
  }
  int count() const { return int(rects->data.size() / 4); }
};

// The bare loop: builds the quads' vertices by hand and draws them with the
// program a draw of the shader uses, with its parameters as they are now,
// in one call, with the GL calls a display layer issues for it (viewport,
// clear, blend, program, matrix, texture, buffers). The shader needs the
// display layer's position, texture-coordinate and matrix inputs, a
// `bitmap` sampler and an `alpha` vertex attribute; its bool uniforms are
// set to their parameters' values on each frame. The viewport is
// `viewport` square, or `viewport` × `height`.
class BareQuads {
 public:
  BareQuads(prism::GraphicsShader& shader, prism::BitmapData& texture, const QuadLists& quads, int viewport,
            int height = 0)
      : quads_(quads), viewport_(viewport), height_(height > 0 ? height : viewport) {
    if (const prism::Shader::Linked* l = shader.drawProgram()) {
      program_ = l->program;
      pos_ = l->position;
      uv_ = l->textureCoord;
      matrix_ = l->matrix;
      for (auto [i, at] : l->attributes)
        if (shader.__paramFloat[i]->name == "alpha") alpha_ = at;
      for (auto [i, at] : l->inputs)
        if (shader.__inputBitmapData[i] == shader.bitmap) sampler_ = at;
      for (auto [i, at] : l->boolUniforms) {
        const auto& b = shader.__paramBool[i];
        bools_.emplace_back(at, b->value && b->value->get(0) ? 1 : 0);
      }
    }
    texture_ = texture.texture();
    texW_ = texture.get_width();
    texH_ = texture.get_height();
    const int n = quads.count();
    std::vector<uint16_t> idx(size_t(n) * 6);
    for (int q = 0; q < n; ++q) {
      const auto b = uint16_t(q * 4);
      uint16_t* i = idx.data() + size_t(q) * 6;
      i[0] = b, i[1] = uint16_t(b + 1), i[2] = uint16_t(b + 2), i[3] = uint16_t(b + 1), i[4] = uint16_t(b + 3),
      i[5] = uint16_t(b + 2);
    }
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    verts_.resize(size_t(n) * 4 * 5);
  }
  ~BareQuads() {
    disableArrays();
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
  }
  BareQuads(const BareQuads&) = delete;
  BareQuads& operator=(const BareQuads&) = delete;

  // One frame: clear, build the vertices, draw.
  void frame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewport_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    build();
    submit();
  }
  // Leaves the vertex arrays off, as a display layer that draws next in the
  // same context expects to find the ones it did not enable.
  void disableArrays() {
    glDisableVertexAttribArray(GLuint(pos_));
    glDisableVertexAttribArray(GLuint(uv_));
    glDisableVertexAttribArray(GLuint(alpha_));
  }
  // The CPU half of a frame, no GL: the vertices of every quad.
  void build() {
    const int n = quads_.count();
    const double* r = quads_.rects->data.data();
    const double* t = quads_.transforms->data.data();
    const double* al = quads_.alphas->data.data();
    for (int q = 0; q < n; ++q) {
      const double* rq = r + q * 4;
      const double* tq = t + q * 6;
      const double w = rq[2], h = rq[3];
      const float u0 = float(rq[0] / texW_), v0 = float(rq[1] / texH_), u1 = float((rq[0] + w) / texW_),
                  v1 = float((rq[1] + h) / texH_);
      float* v = verts_.data() + size_t(q) * 20;
      v[0] = float(tq[4]), v[1] = float(tq[5]), v[2] = u0, v[3] = v0, v[4] = float(al[q * 4]);
      v[5] = float(tq[0] * w + tq[4]), v[6] = float(tq[1] * w + tq[5]), v[7] = u1, v[8] = v0;
      v[9] = float(al[q * 4 + 1]);
      v[10] = float(tq[2] * h + tq[4]), v[11] = float(tq[3] * h + tq[5]), v[12] = u0, v[13] = v1;
      v[14] = float(al[q * 4 + 2]);
      v[15] = float(tq[0] * w + tq[2] * h + tq[4]), v[16] = float(tq[1] * w + tq[3] * h + tq[5]), v[17] = u1;
      v[18] = v1, v[19] = float(al[q * 4 + 3]);
    }
    benchmark::DoNotOptimize(verts_.data());
  }

 private:
  // The GL half: program, uniforms, upload and one draw.
  void submit() {
    const int n = quads_.count();
    const float sx = 2.f / float(viewport_), sy = 2.f / float(height_);
    const float proj[16] = {sx, 0, 0, 0, 0, -sy, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    glUseProgram(program_);
    // The display layer's own alpha input, where the shader reads one: not faded.
    if (const GLint at = glGetAttribLocation(program_, "prism_Alpha"); at >= 0) glVertexAttrib1f(GLuint(at), 1.f);
    glUniformMatrix4fv(matrix_, 1, GL_FALSE, proj);
    for (const auto& [at, value] : bools_) glUniform1i(at, value);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glUniform1i(sampler_, 0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * 4), verts_.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(GLuint(pos_));
    glEnableVertexAttribArray(GLuint(uv_));
    glEnableVertexAttribArray(GLuint(alpha_));
    glVertexAttribPointer(GLuint(pos_), 2, GL_FLOAT, GL_FALSE, 20, nullptr);
    glVertexAttribPointer(GLuint(uv_), 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(8));
    glVertexAttribPointer(GLuint(alpha_), 1, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(16));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr);
  }

  const QuadLists& quads_;
  int viewport_, height_;
  std::vector<std::pair<GLint, GLint>> bools_;
  GLuint program_ = 0, texture_ = 0, vbo_ = 0, ibo_ = 0;
  GLint pos_ = 0, uv_ = 0, matrix_ = 0, alpha_ = 0, sampler_ = 0;
  double texW_ = 1, texH_ = 1;
  std::vector<float> verts_;
};

// Runs the benchmarks, then `report` with their timings (for the ratios a
// program prints).
inline int runMain(int argc, char** argv, const std::function<void(const RatioReporter&)>& report) {
  // Mesa's software rasteriser makes and frees about 2 MB of small blocks per
  // draw; whether glibc then gives the heap top back to the system (and pays
  // page faults to get it again next frame) depends on which unrelated block
  // happens to sit at the top. Every case runs with trimming off so that they
  // compare the submission work, not the heap layout.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  return runWithRatios(argc, argv, report);
}

// Prints the lit pixels of two loops' last frames on the black stage, and
// says so when they differ: then the two do not draw the same picture.
inline void reportLit(const RatioReporter& r, const char* a, const char* b) {
  const double la = r.counter(a, "lit"), lb = r.counter(b, "lit");
  if (la <= 0 && lb <= 0) return;
  std::printf("lit pixels on the black stage: %s %.0f, %s %.0f%s\n", a, la, b, lb,
              la == lb ? "" : " -- DIFFERENT: the two loops do not draw the same frame");
}

}  // namespace pxbench
