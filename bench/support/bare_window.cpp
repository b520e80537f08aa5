// The floor the start and memory benches compare the game with: a bare SDL
// window with an OpenGL ES 2 context of the game's size, cleared and shown
// once. It writes "first frame" when that frame is shown; with "--hold" it
// then keeps the window open (presenting a frame every 16 ms) until it is
// ended, so that its resident size can be read.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool hold = argc > 1 && std::strcmp(argv[1], "--hold") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* w = SDL_CreateWindow("bare window", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
  if (!w) return 1;
  SDL_GLContext gl = SDL_GL_CreateContext(w);
  if (!gl) return 1;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(w);
  std::printf("first frame\n");
  std::fflush(stdout);
  for (bool running = hold; running;) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) running = false;
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    SDL_Delay(16);
  }
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
