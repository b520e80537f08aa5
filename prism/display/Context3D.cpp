#include "prism/display/Context3D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <string>

#include "keel/Window.h"
#include "runtime/ClassBuilder.h"

namespace prism {

RT_REFLECT(Context3D, "prism.display3D.Context3D") {
  c.readonly("maxTextureSize", &Context3D::maxTextureSize);
}

namespace {
Context3D* gCurrent = nullptr;
uint32_t gGeneration = 0;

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

uint32_t compileStage(GLenum type, const char* src, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " source does not compile: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

Context3D::Context3D(keel::Window* window) : window_(window) {
  gCurrent = this;
  ++gGeneration;
  maxTextureSize_ = window ? window->maxTextureSize() : 0;
  npot_ = window ? window->hasExtension("GL_OES_texture_npot") : false;
  std::string err;
  fill_.program = compile(kFillVertex, kFillFragment, &err);
  if (fill_.program) {
    GLuint p = fill_.program;
    fill_.aPos = glGetAttribLocation(p, "aPos");
    fill_.uMatrix = glGetUniformLocation(p, "uMatrix");
    fill_.uMode = glGetUniformLocation(p, "uMode");
    fill_.uColor = glGetUniformLocation(p, "uColor");
    fill_.uFillA = glGetUniformLocation(p, "uFillA");
    fill_.uFillB = glGetUniformLocation(p, "uFillB");
    fill_.uTexSize = glGetUniformLocation(p, "uTexSize");
    fill_.uTex = glGetUniformLocation(p, "uTex");
    fill_.uRepeat = glGetUniformLocation(p, "uRepeat");
    fill_.uSpread = glGetUniformLocation(p, "uSpread");
    fill_.uAlpha = glGetUniformLocation(p, "uAlpha");
    fill_.uHasCT = glGetUniformLocation(p, "uHasCT");
    fill_.uCTMult = glGetUniformLocation(p, "uCTMult");
    fill_.uCTOffset = glGetUniformLocation(p, "uCTOffset");
  }
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  std::vector<uint16_t> idx(size_t(maxQuadsPerDraw) * 6);
  for (uint32_t q = 0; q < maxQuadsPerDraw; ++q) {
    uint16_t b = uint16_t(q * 4);
    uint16_t* i = idx.data() + q * 6;
    i[0] = b; i[1] = uint16_t(b + 1); i[2] = uint16_t(b + 2);
    i[3] = uint16_t(b + 1); i[4] = uint16_t(b + 3); i[5] = uint16_t(b + 2);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
  uint32_t white = 0xFFFFFFFF;
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

Context3D::~Context3D() {
  if (gCurrent == this) {
    if (fill_.program) glDeleteProgram(fill_.program);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteTextures(1, &white_);
    gCurrent = nullptr;
    ++gGeneration;
  }
}

Context3D* Context3D::current() { return gCurrent; }
uint32_t Context3D::generation() { return gGeneration; }

uint32_t Context3D::compile(const char* vertex, const char* fragment, std::string* error) {
  GLuint vs = compileStage(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = compileStage(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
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

void Context3D::streamVertices(const float* data, size_t floats) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A fresh store each time (the driver need not wait for draws still using the old one).
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(floats * sizeof(float)), data, GL_STREAM_DRAW);
}

void Context3D::bindQuadIndices() { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_); }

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
