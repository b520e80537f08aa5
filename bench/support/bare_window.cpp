// The floor the start and memory benches compare the game with: a bare SDL
// window with an OpenGL ES 2 context of the game's size, cleared and shown
// once. It writes "first frame" when that frame is shown; with "--hold" it
// then keeps the window open (presenting a frame every 16 ms) until it is
// ended, so that its resident size can be read.
//
// With "--textures LIST" (after "--hold") it holds textures as the game's
// journal lists them, comma-separated: "WxH", then "c" when a CPU copy of the
// pixels is kept beside the texture (the default preferences keep one, as a
// bitmap does) and "m" when the texture has mipmaps. Each is uploaded once,
// through a small strip buffer as the game uploads, and every frame draws
// them all, the first frame included.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Texture {
  int width = 0, height = 0;
  bool cpuCopy = false, mipmap = false;
  GLuint name = 0;
  std::vector<uint32_t> pixels;  // the CPU copy, when kept
};

// "WxH[c][m],..." into textures; false on a malformed entry.
bool parseTextures(const char* list, std::vector<Texture>& out) {
  for (const char* p = list; *p;) {
    Texture t;
    char* end = nullptr;
    t.width = int(std::strtol(p, &end, 10));
    if (end == p || *end != 'x') return false;
    p = end + 1;
    t.height = int(std::strtol(p, &end, 10));
    if (end == p || t.width <= 0 || t.height <= 0 || t.width > 16384 || t.height > 16384) return false;
    for (p = end; *p == 'c' || *p == 'm'; ++p) (*p == 'c' ? t.cpuCopy : t.mipmap) = true;
    if (*p == ',') ++p;
    else if (*p) return false;
    out.push_back(std::move(t));
  }
  return true;
}

// A pattern that puts every byte of the texture in memory.
inline uint32_t patternAt(int x, int y) { return 0xFF000000u | uint32_t(x * 7 + y * 13) << 4 | uint32_t(x ^ y); }

void upload(Texture& t) {
  glGenTextures(1, &t.name);
  glBindTexture(GL_TEXTURE_2D, t.name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.mipmap ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (t.cpuCopy) {
    t.pixels.resize(size_t(t.width) * size_t(t.height));
    for (int y = 0; y < t.height; ++y)
      for (int x = 0; x < t.width; ++x) t.pixels[size_t(y) * size_t(t.width) + size_t(x)] = patternAt(x, y);
  }
  // Strips of about 64 Ki pixels, as the game converts through.
  const int rows = std::max(1, (1 << 16) / t.width);
  static std::vector<uint32_t> strip;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int y0 = 0; y0 < t.height; y0 += rows) {
    const int n = std::min(rows, t.height - y0);
    const uint32_t* from;
    if (t.cpuCopy) {
      from = t.pixels.data() + size_t(y0) * size_t(t.width);
    } else {
      strip.resize(size_t(rows) * size_t(t.width));
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < t.width; ++x) strip[size_t(y) * size_t(t.width) + size_t(x)] = patternAt(x, y0 + y);
      from = strip.data();
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, t.width, n, GL_RGBA, GL_UNSIGNED_BYTE, from);
  }
  if (t.mipmap) glGenerateMipmap(GL_TEXTURE_2D);
}

GLuint compile(GLenum kind, const char* text) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  return s;
}

// One textured-quad program; every texture drawn as a small quad of its own.
class QuadDrawer {
 public:
  QuadDrawer() {
    program_ = glCreateProgram();
    glAttachShader(program_, compile(GL_VERTEX_SHADER,
                                     "attribute vec2 aPos; varying vec2 vUv; uniform vec2 uAt;\n"
                                     "void main() { vUv = aPos; gl_Position = vec4(uAt + aPos * 0.1, 0.0, 1.0); }\n"));
    glAttachShader(program_, compile(GL_FRAGMENT_SHADER,
                                     "precision mediump float; varying vec2 vUv; uniform sampler2D uTex;\n"
                                     "void main() { gl_FragColor = texture2D(uTex, vUv); }\n"));
    glBindAttribLocation(program_, 0, "aPos");
    glLinkProgram(program_);
    at_ = glGetUniformLocation(program_, "uAt");
    glGenBuffers(1, &quad_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_);
    const float corners[12] = {0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  }
  void draw(const std::vector<Texture>& textures) const {
    if (textures.empty()) return;
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
    glBindBuffer(GL_ARRAY_BUFFER, quad_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < textures.size(); ++i) {
      glBindTexture(GL_TEXTURE_2D, textures[i].name);
      glUniform2f(at_, -1.0f + 0.1f * float(i % 20), -1.0f + 0.1f * float(i / 20 % 20));
      glDrawArrays(GL_TRIANGLES, 0, 6);
    }
  }

 private:
  GLuint program_ = 0, quad_ = 0;
  GLint at_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  bool hold = false;
  std::vector<Texture> textures;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hold") == 0) {
      hold = true;
    } else if (std::strcmp(argv[i], "--textures") == 0 && i + 1 < argc) {
      if (!parseTextures(argv[++i], textures)) {
        std::fprintf(stderr, "bare window: a texture list is \"WxH[c][m],...\"\n");
        return 2;
      }
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* w = SDL_CreateWindow("bare window", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
  if (!w) return 1;
  SDL_GLContext gl = SDL_GL_CreateContext(w);
  if (!gl) return 1;
  for (Texture& t : textures) upload(t);
  std::unique_ptr<QuadDrawer> drawer;
  if (!textures.empty()) drawer = std::make_unique<QuadDrawer>();
  auto frame = [&] {
    glClear(GL_COLOR_BUFFER_BIT);
    if (drawer) drawer->draw(textures);
    SDL_GL_SwapWindow(w);
  };
  glClearColor(0, 0, 0, 1);
  frame();
  std::printf("first frame\n");
  std::fflush(stdout);
  for (bool running = hold; running;) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) running = false;
    frame();
    SDL_Delay(16);
  }
  drawer.reset();
  for (Texture& t : textures) glDeleteTextures(1, &t.name);
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
