// Context3D: the GL resources of the window's context that all drawing shares
// (built-in programs, the streaming vertex buffer, the quad index buffer).
// Made by the stage when its window has a GL context; `current()` is null
// otherwise, and every GPU operation then does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Object.h"

namespace keel { class Window; }

namespace prism {

class PX_PRISM_API Context3D : public rt::Object {
  RT_CLASS(Context3D, rt::Object)

 public:
  explicit Context3D(keel::Window* window);
  ~Context3D() override;
  static Context3D* current();
  // Changes whenever a context is made, so objects know whether their GL names are still valid.
  static uint32_t generation();

  keel::Window* window() const { return window_; }
  int32_t maxTextureSize() const { return maxTextureSize_; }
  bool hasNpot() const { return npot_; }
  // Whether the driver draws on the CPU (a software rasteriser), and the
  // loop turns a run of a shader compiled here may take (ShaderLoopGuard).
  bool software() const { return software_; }
  int32_t loopBudget() const;

  // The fill program of vector drawing and its locations.
  struct FillProgram {
    uint32_t program = 0;
    int32_t aPos = -1, uMatrix = -1, uMode = -1, uColor = -1, uFillA = -1, uFillB = -1, uTexSize = -1, uTex = -1,
            uRepeat = -1, uSpread = -1, uAlpha = -1, uHasCT = -1, uCTMult = -1, uCTOffset = -1;
  };
  const FillProgram& fill() const { return fill_; }
  // The program that composites a drawn source over a copy of the
  // destination for the modes the blend equations cannot express.
  struct BlendProgram {
    uint32_t program = 0;
    int32_t aPos = -1, uMatrix = -1, uRect = -1, uSrc = -1, uDst = -1, uSrcScale = -1, uDstFlip = -1, uMode = -1;
  };
  // Built when first asked for: most scenes never draw such a mode, and a
  // driver may keep megabytes per linked program.
  const BlendProgram& blendProgram();
  // Two programs of the renderer's shortcuts, built when first asked for:
  // one texture's texel as it is, and one colour, premultiplied by the
  // caller. The texture program's inputs are laid out as the fill
  // program's (one coordinate pair): a software rasteriser builds its
  // triangle set-up once for both.
  struct PlainProgram {
    uint32_t program = 0;
    int32_t aPos = -1, aUv = -1, uMatrix = -1, uTex = -1;
  };
  const PlainProgram& plainProgram();
  struct SolidProgram {
    uint32_t program = 0;
    int32_t aPos = -1, uMatrix = -1, uColor = -1;
  };
  const SolidProgram& solidProgram();
  // A texture of the context's own that receives copies of the destination.
  uint32_t destinationTexture() const { return destination_; }
  // Whether the window's framebuffer keeps an alpha channel.
  bool windowHasAlpha() const { return windowAlpha_; }
  // Uploads vertex floats into the streaming buffer (bound as GL_ARRAY_BUFFER).
  void streamVertices(const float* data, size_t floats);
  // Binds an index buffer for n quads (TL, TR, BL, BR per quad); at most maxQuadsPerDraw.
  void bindQuadIndices();
  static constexpr uint32_t maxQuadsPerDraw = 16383;
  uint32_t whiteTexture() const { return white_; }
  // Attribute arrays in use, so that the next draw disables what it does not need.
  void useAttributes(const int32_t* locations, int n);
  uint32_t compile(const char* vertex, const char* fragment, std::string* error);
  // The linked program of these sources, one for every shader with the same
  // text: a driver may keep megabytes of compiled code per program, and a
  // scene makes many shaders of one source (each draw sets all of a
  // program's uniforms and textures, so the sharing does not show). 0 with
  // the reason in `error` when they do not build; each program acquired is
  // given back with releaseProgram. The last few given back by all their
  // users are kept for the next shader of that text (a screen makes its
  // shaders again each time it opens; building a program anew each time
  // also leaves the driver's heap a little larger), older ones are deleted.
  uint32_t acquireProgram(const std::string& vertex, const std::string& fragment, std::string* error);
  void releaseProgram(uint32_t program);
  static constexpr int kIdleProgramsKept = 4;
  // Linked programs some shader uses now.
  int32_t sharedProgramCount() const;
  // A compile makes the driver build its compiler's state (Mesa builds the
  // code of every GLSL built-in function, some 7 MB), which it keeps until
  // told that compiling is done. Told so once kCompilerIdleFrames frames in a
  // row have passed without a compile, and the freed pages go back to the
  // system; a later compile builds the state again, once. Called at the end
  // of each frame drawn.
  void endFrame();
  static constexpr int kCompilerIdleFrames = 60;
  // Whether a compile came since the compiler was last released.
  bool compilerHeld() const { return compilerHeld_; }

 private:
  struct SharedProgram {
    uint32_t program = 0;
    uint32_t users = 0;
    uint64_t idleSince = 0;  // when its last user let it go
  };
  keel::Window* window_;
  FillProgram fill_;
  BlendProgram blend_;
  bool blendBuilt_ = false;
  PlainProgram plain_;
  bool plainBuilt_ = false;
  SolidProgram solid_;
  bool solidBuilt_ = false;
  uint32_t vbo_ = 0, ibo_ = 0, white_ = 0, destination_ = 0;
  bool windowAlpha_ = false;
  int32_t maxTextureSize_ = 0;
  bool npot_ = true;
  bool software_ = false;
  std::vector<int32_t> enabled_;
  // Keyed by the vertex source, a NUL, then the fragment source.
  std::unordered_map<std::string, SharedProgram> programs_;
  std::unordered_map<uint32_t, std::string> programKeys_;
  uint64_t releases_ = 0;
  bool compilerHeld_ = false;
  int framesWithoutCompile_ = 0;
};

}  // namespace prism
