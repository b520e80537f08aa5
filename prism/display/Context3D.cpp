/*
 * Owns the GL objects that drawing shares: the built-in programs, a streamed vertex buffer, fixed
 * quad indices, a white texel and a texture for destination copies. The newest instance becomes
 * the current one, and a generation number tells holders of GL names when those names have gone
 * stale. All programs pass through one compile path, which bounds the loops and size of each
 * source before GL sees it. Fill is built at once, while blend, plain and solid wait for their
 * first use. Programs from outside are shared by source text and counted by users, and a few idle
 * ones are kept for reuse.
 */
#include "prism/display/Context3D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "keel/Window.h"
#include "prism/shaders/ShaderLoopGuard.h"
#include "prism/shaders/ShaderSizeGuard.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/Heap.h"

namespace prism {

RT_REFLECT(Context3D, "prism.display3D.Context3D") {
  c.readonly("maxTextureSize", &Context3D::maxTextureSize)
      .readonly("sharedProgramCount", &Context3D::sharedProgramCount);
}

namespace {
Context3D* gCurrent = nullptr;
// Goes up when a context is created and when the current one is destroyed, so a GL name stored
// with an older number no longer belongs to the current context.
uint32_t gGeneration = 0;

// uFillA and uFillB are the two rows of an affine map from shape space to fill space, each dotted
// with (x, y, 1).
const char* kFillVertex =
    "attribute vec2 aPos;\n"
    "uniform mat4 uMatrix;\n"
    "uniform vec3 uFillA;\n"
    "uniform vec3 uFillB;\n"
    "varying vec2 vFill;\n"
    "void main(void) {\n"
    "  vec3 p = vec3(aPos, 1.0);\n"
    "  vFill = vec2(dot(uFillA, p), dot(uFillB, p));\n"
    "  gl_Position = uMatrix * vec4(aPos, 0.0, 1.0);\n"
    "}\n";

// uMode 0 is a solid colour, 1 a bitmap, 2 a linear gradient and any other value a radial one.
// Linear gradients run from x = -819.2 to 819.2, so x = 0 gives t = 0.5. Spread 1 mirrors (t =
// 1.25 becomes 0.75) and spread 2 repeats (0.25). The last scaling puts t = 0 and t = 1 on the
// centres of the first and last of 256 texels, so filtering does not reach past the ramp. Texels
// are unpremultiplied for the colour transform, and the result is premultiplied again.
const char* kFillFragment =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n"
    "varying vec2 vFill;\n"
    "uniform int uMode;\n"
    "uniform vec4 uColor;\n"
    "uniform vec2 uTexSize;\n"
    "uniform sampler2D uTex;\n"
    "uniform bool uRepeat;\n"
    "uniform int uSpread;\n"
    "uniform float uAlpha;\n"
    "uniform bool uHasCT;\n"
    "uniform vec4 uCTMult;\n"
    "uniform vec4 uCTOffset;\n"
    "void main(void) {\n"
    "  vec4 c = uColor;\n"
    "  if (uMode != 0) {\n"
    "    vec2 tc;\n"
    "    if (uMode == 1) {\n"
    "      tc = vFill / uTexSize;\n"
    "      tc = uRepeat ? fract(tc) : clamp(tc, 0.0, 1.0);\n"
    "    } else {\n"
    "      float t = uMode == 2 ? (vFill.x + 819.2) / 1638.4 : length(vFill) / 819.2;\n"
    "      if (uSpread == 2) t = fract(t);\n"
    "      else if (uSpread == 1) t = 1.0 - abs(mod(t, 2.0) - 1.0);\n"
    "      tc = vec2(clamp(t, 0.0, 1.0) * (255.0 / 256.0) + 0.5 / 256.0, 0.5);\n"
    "    }\n"
    "    vec4 s = texture2D(uTex, tc);\n"
    "    c = s.a > 0.0 ? vec4(s.rgb / s.a, s.a) : vec4(0.0);\n"
    "  }\n"
    "  if (uHasCT) c = clamp(c * uCTMult + uCTOffset, 0.0, 1.0);\n"
    "  c.a *= uAlpha;\n"
    "  gl_FragColor = vec4(c.rgb * c.a, c.a);\n"
    "}\n";

// uRect is x, y, width and height in the space of aPos, so vUv runs from 0 to 1 across it; a zero
// width or height would divide by zero.
const char* kBlendVertex =
    "attribute vec2 aPos;\n"
    "uniform mat4 uMatrix;\n"
    "uniform vec4 uRect;\n"
    "varying vec2 vUv;\n"
    "void main(void) {\n"
    "  vUv = (aPos - uRect.xy) / uRect.zw;\n"
    "  gl_Position = uMatrix * vec4(aPos, 0.0, 1.0);\n"
    "}\n";

// Premultiplied source S over destination D with a separable blend function
// f(b, s) of the straight colours: S(1 - Da) + D(1 - Sa) + Sa Da f.
const char* kBlendFragment =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n"
    "varying vec2 vUv;\n"
    "uniform sampler2D uSrc;\n"
    "uniform sampler2D uDst;\n"
    "uniform vec2 uSrcScale;\n"
    "uniform bool uDstFlip;\n"
    "uniform int uMode;\n"
    "vec3 hard(vec3 b, vec3 s) {\n"
    "  return mix(2.0 * b * s, 1.0 - 2.0 * (1.0 - b) * (1.0 - s), step(0.5, s));\n"
    "}\n"
    "void main(void) {\n"
    "  vec4 S = texture2D(uSrc, vUv * uSrcScale);\n"
    "  vec4 D = texture2D(uDst, vec2(vUv.x, uDstFlip ? 1.0 - vUv.y : vUv.y));\n"
    "  vec3 s = S.a > 0.0 ? clamp(S.rgb / S.a, 0.0, 1.0) : vec3(0.0);\n"
    "  vec3 b = D.a > 0.0 ? clamp(D.rgb / D.a, 0.0, 1.0) : vec3(0.0);\n"
    "  vec3 f;\n"
    "  if (uMode == 0) f = abs(b - s);\n"
    "  else if (uMode == 1) f = hard(b, s);\n"
    "  else if (uMode == 2) f = hard(s, b);\n"
    "  else if (uMode == 3) f = 1.0 - b;\n"
    "  else if (uMode == 4) f = max(b, s);\n"
    "  else f = min(b, s);\n"
    "  vec3 c = S.rgb * (1.0 - D.a) + D.rgb * (1.0 - S.a) + S.a * D.a * f;\n"
    "  gl_FragColor = vec4(c, S.a + D.a * (1.0 - S.a));\n"
    "}\n";

// The renderer's plain programs. The position is worked out as every
// display shader works it out, so the same pixels are covered and sampled.
const char* kPlainVertex =
    "attribute vec4 aPos;\n"
    "attribute vec2 aUv;\n"
    "uniform mat4 uMatrix;\n"
    "varying vec2 vUv;\n"
    "void main(void) {\n"
    "  vUv = aUv;\n"
    "  gl_Position = uMatrix * aPos;\n"
    "}\n";

// Passes the texel through unchanged, so a premultiplied texture gives premultiplied output.
const char* kPlainFragment =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n"
    "varying vec2 vUv;\n"
    "uniform sampler2D uTex;\n"
    "void main(void) { gl_FragColor = texture2D(uTex, vUv); }\n";

const char* kSolidVertex =
    "attribute vec2 aPos;\n"
    "uniform mat4 uMatrix;\n"
    "void main(void) { gl_Position = uMatrix * vec4(aPos, 0.0, 1.0); }\n";

// uColor is written as given; the caller must supply it in the form the blend state expects,
// premultiplied or not.
const char* kSolidFragment =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n"
    "uniform vec4 uColor;\n"
    "void main(void) { gl_FragColor = uColor; }\n";

// Returns a shader the caller must delete, or 0 with the reason in error when that is not null. A
// source the guards refuse never reaches GL.
uint32_t compileStage(GLenum type, const char* text, int32_t loopBudget, std::string* error) {
  const char* stage = type == GL_VERTEX_SHADER ? "vertex" : "fragment";
  // Every loop of every source counts one budget a run, whoever wrote it,
  // and no source makes the compiler itself work without end.
  std::string why;
  const std::optional<std::string> counted = ShaderLoopGuard::bound(text, &why, loopBudget);
  if (!counted || !ShaderSizeGuard::check(*counted, &why)) {
    if (error) *error = std::string(stage) + " source is refused: " + why;
    return 0;
  }
  // Points into counted, which has to stay alive until glShaderSource has copied the text.
  const char* src = counted->c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zero-filled and passed as one byte shorter, so the text is terminated even if GL writes
    // nothing.
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    if (error) *error = std::string(stage) + " source does not compile: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
// A program's position attribute and its uniforms, looked up by their names.
template <class P>
void locateAll(P& prog, std::initializer_list<std::pair<int32_t std::type_identity_t<P>::*, const char*>> uniforms) {
  // A uniform the program lacks, or that the linker dropped as unused, gets -1, which the
  // glUniform calls silently ignore.
  for (auto [field, name] : uniforms) prog.*field = glGetUniformLocation(prog.program, name);
  prog.aPos = glGetAttribLocation(prog.program, "aPos");
}
}  // namespace

// Calls GL at once, so the window's GL context must already be bound on this thread. It replaces
// any earlier instance as the current one, and leaves its own index buffer and white texture
// bound.
Context3D::Context3D(keel::Window* window) : window_(window) {
  gCurrent = this;
  ++gGeneration;
  maxTextureSize_ = window ? window->maxTextureSize() : 0;
  npot_ = window ? window->hasExtension("GL_OES_texture_npot") : false;
  if (const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
    const std::string_view r(renderer);
    // Must be settled before the first compile below, because the loop budget put into each shader
    // depends on it. One matching name is enough to set it.
    for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"})
      software_ = software_ || r.find(cpu) != std::string_view::npos;
  }
  std::string err;
  using F = FillProgram;
  fill_.program = compile(kFillVertex, kFillFragment, &err);
  if (fill_.program)
    locateAll(fill_, {{&F::uMatrix, "uMatrix"}, {&F::uMode, "uMode"}, {&F::uColor, "uColor"}, {&F::uFillA, "uFillA"},
                   {&F::uFillB, "uFillB"}, {&F::uTexSize, "uTexSize"}, {&F::uTex, "uTex"}, {&F::uRepeat, "uRepeat"},
                   {&F::uSpread, "uSpread"}, {&F::uAlpha, "uAlpha"}, {&F::uHasCT, "uHasCT"}, {&F::uCTMult, "uCTMult"},
                   {&F::uCTOffset, "uCTOffset"}});
  {
    // GL_ALPHA_BITS describes the bound framebuffer, so the window's own (0) is bound for the
    // query and the previous one put back afterwards.
    GLint prev = 0, bits = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_ALPHA_BITS, &bits);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
    windowAlpha_ = bits > 0;
  }
  // No storage is given here. The clamped wrap and the filters without mipmaps let the texture
  // take sizes that are not powers of two, which GLES2 otherwise treats as incomplete.
  glGenTextures(1, &destination_);
  glBindTexture(GL_TEXTURE_2D, destination_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // Quad q uses vertices 4q to 4q + 3 as triangles (0, 1, 2) and (1, 3, 2); for q = 2 that is 8,
  // 9, 10 and 9, 11, 10. Vertices must therefore come in zigzag order, not around the edge. With
  // 16-bit indices maxQuadsPerDraw may be at most 16384, whose last vertex is 65535.
  std::vector<uint16_t> idx(size_t(maxQuadsPerDraw) * 6);
  for (uint32_t q = 0; q < maxQuadsPerDraw; ++q) {
    uint16_t b = uint16_t(q * 4);
    uint16_t* i = idx.data() + q * 6;
    i[0] = b; i[1] = uint16_t(b + 1); i[2] = uint16_t(b + 2);
    i[3] = uint16_t(b + 1); i[4] = uint16_t(b + 3); i[5] = uint16_t(b + 2);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
  // All four bytes are equal, so the byte order of the machine does not matter.
  uint32_t white = 0xFFFFFFFF;
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
  // The default minifying filter expects mipmaps; without this change the texture would be
  // incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

Context3D::~Context3D() {
  // GL names are plain numbers looked up in whichever context is bound. Once a newer instance has
  // taken over, deleting these could hit its objects, so nothing is touched and the newer one
  // stays current.
  if (gCurrent == this) {
    if (fill_.program) glDeleteProgram(fill_.program);
    if (blend_.program) glDeleteProgram(blend_.program);
    if (plain_.program) glDeleteProgram(plain_.program);
    if (solid_.program) glDeleteProgram(solid_.program);
    for (const auto& [key, shared] : programs_) glDeleteProgram(shared.program);
    glDeleteTextures(1, &destination_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteTextures(1, &white_);
    gCurrent = nullptr;
    ++gGeneration;
  }
}

Context3D* Context3D::current() { return gCurrent; }
uint32_t Context3D::generation() { return gGeneration; }

int32_t Context3D::loopBudget() const { return software_ ? ShaderLoopGuard::softwareBudget : ShaderLoopGuard::budget; }

// Returns a linked program that the caller owns, or 0 with the reason in error. Failed attempts
// also count as use of the compiler, so endFrame starts its wait anew.
uint32_t Context3D::compile(const char* vertex, const char* fragment, std::string* error) {
  compilerHeld_ = true;
  framesWithoutCompile_ = 0;
  GLuint vs = compileStage(GL_VERTEX_SHADER, vertex, loopBudget(), error);
  if (!vs) return 0;
  GLuint fs = compileStage(GL_FRAGMENT_SHADER, fragment, loopBudget(), error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are just marked here and go away with the program, so deleting the program
  // later frees everything.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    if (error) *error = std::string("program does not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Counts frames since the last compile and, at kCompilerIdleFrames, lets the driver drop its
// compiler and returns free heap pages. This happens once per run of compiles, as clearing
// compilerHeld_ stops the count until compile sets it again. A later compile still works; GL
// brings the compiler back by itself.
void Context3D::endFrame() {
  if (!compilerHeld_ || ++framesWithoutCompile_ < kCompilerIdleFrames) return;
  compilerHeld_ = false;
  if (gCurrent != this) return;
  glReleaseShaderCompiler();
  rt::Heap::giveBackFreePages();
}

// Built on the first call while this context is current. The flag is set before compiling, so a
// failure is not retried on each draw; program is then 0 and callers have to check it.
const Context3D::BlendProgram& Context3D::blendProgram() {
  if (blendBuilt_ || gCurrent != this) return blend_;
  blendBuilt_ = true;
  using B = BlendProgram;
  std::string err;
  blend_.program = compile(kBlendVertex, kBlendFragment, &err);
  if (blend_.program)
    locateAll(blend_, {{&B::uMatrix, "uMatrix"}, {&B::uRect, "uRect"}, {&B::uSrc, "uSrc"}, {&B::uDst, "uDst"},
                       {&B::uSrcScale, "uSrcScale"}, {&B::uDstFlip, "uDstFlip"}, {&B::uMode, "uMode"}});
  return blend_;
}

const Context3D::PlainProgram& Context3D::plainProgram() {
  if (plainBuilt_ || gCurrent != this) return plain_;
  plainBuilt_ = true;
  std::string err;
  plain_.program = compile(kPlainVertex, kPlainFragment, &err);
  if (plain_.program) {
    locateAll(plain_, {{&PlainProgram::uMatrix, "uMatrix"}, {&PlainProgram::uTex, "uTex"}});
    // locateAll looks up aPos as the one attribute, so the second is fetched here.
    plain_.aUv = glGetAttribLocation(plain_.program, "aUv");
  }
  return plain_;
}

// Follows the same build-once rule as blendProgram, including a program of 0 after a failure.
const Context3D::SolidProgram& Context3D::solidProgram() {
  if (solidBuilt_ || gCurrent != this) return solid_;
  solidBuilt_ = true;
  std::string err;
  solid_.program = compile(kSolidVertex, kSolidFragment, &err);
  if (solid_.program) locateAll(solid_, {{&SolidProgram::uMatrix, "uMatrix"}, {&SolidProgram::uColor, "uColor"}});
  return solid_;
}

// Each successful call must be paired with one releaseProgram. A failure is not remembered, so
// asking again with the same sources compiles again.
uint32_t Context3D::acquireProgram(const std::string& vertex, const std::string& fragment, std::string* error) {
  std::string key;
  key.reserve(vertex.size() + 1 + fragment.size());
  // The zero byte keeps the two sources apart: without it "ab" + "c" and "a" + "bc" would share a
  // key and so a program.
  key.append(vertex).push_back('\0');
  key.append(fragment);
  if (auto it = programs_.find(key); it != programs_.end()) {
    // This also revives an idle program, whose count goes from 0 back to 1 without a compile.
    ++it->second.users;
    return it->second.program;
  }
  const uint32_t p = compile(vertex.c_str(), fragment.c_str(), error);
  if (!p) return 0;
  // Has to come before the next line, which moves the key away.
  programKeys_.emplace(p, key);
  programs_.emplace(std::move(key), SharedProgram{p, 1});
  return p;
}

// Gives back one use. Programs unknown here and releases beyond the last user are ignored. A
// program without users stays in the cache until more than kIdleProgramsKept are idle.
void Context3D::releaseProgram(uint32_t program) {
  auto k = programKeys_.find(program);
  if (k == programKeys_.end()) return;
  auto it = programs_.find(k->second);
  if (it == programs_.end() || it->second.users == 0 || --it->second.users > 0) return;
  // A counter serves as the clock: the smallest number marks the program idle longest, and the one
  // just released has the largest.
  it->second.idleSince = ++releases_;
  // Past the few kept, the program idle longest goes.
  int idle = 0;
  auto oldest = programs_.end();
  for (auto p = programs_.begin(); p != programs_.end(); ++p) {
    if (p->second.users > 0) continue;
    ++idle;
    if (oldest == programs_.end() || p->second.idleSince < oldest->second.idleSince) oldest = p;
  }
  // A release adds at most one idle program, so removing a single one is enough to restore the
  // limit.
  if (idle <= kIdleProgramsKept) return;
  if (gCurrent == this) glDeleteProgram(oldest->second.program);
  // The program number is read through oldest, so this entry must go before the one oldest points
  // to.
  programKeys_.erase(oldest->second.program);
  programs_.erase(oldest);
}

// Counts programs with at least one user; the idle ones still cached are left out.
int32_t Context3D::sharedProgramCount() const {
  int32_t n = 0;
  for (const auto& [key, shared] : programs_) n += shared.users > 0 ? 1 : 0;
  return n;
}

// The length is in floats, not bytes. The buffer stays bound, so attribute pointers set afterwards
// refer to this data.
void Context3D::streamVertices(const float* data, size_t floats) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A fresh store each time (the driver need not wait for draws still using the old one).
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(floats * sizeof(float)), data, GL_STREAM_DRAW);
}

void Context3D::bindQuadIndices() { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_); }

// Makes the enabled vertex arrays match the given locations, where -1 stands for an attribute the
// program lacks. With 0 and 1 enabled, a call with 0 and 2 disables 1 and enables 2. enabled_
// records what was enabled through here, so an array enabled elsewhere is not switched off.
void Context3D::useAttributes(const int32_t* locations, int n) {
  for (int32_t e : enabled_) {
    bool keep = false;
    for (int i = 0; i < n; ++i) keep |= locations[i] == e;
    if (!keep) glDisableVertexAttribArray(GLuint(e));
  }
  enabled_.clear();
  for (int i = 0; i < n; ++i)
    if (locations[i] >= 0) {
      glEnableVertexAttribArray(GLuint(locations[i]));
      enabled_.push_back(locations[i]);
    }
}

}  // namespace prism
