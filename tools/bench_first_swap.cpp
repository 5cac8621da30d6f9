// The floor under any OpenGL program's start-up: a minimal SDL program that
// opens an 800x600 OpenGL window, clears it and presents, and prints the
// milliseconds from entering main to the end of that first present (the
// frame finished with glFinish, as the game's first frame is measured).
// bench-game runs it beside the game's own first frame.
//
// Usage: bench-first-swap [--es2]   (an OpenGL ES 2.0 context instead of a
// compatibility one); SDL_VIDEODRIVER chooses the window system as usual.
#include <GL/gl.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  const bool es2 = argc > 1 && std::strcmp(argv[1], "--es2") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench-first-swap: %s\n", SDL_GetError());
    return 1;
  }
  if (es2) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  }
  SDL_Window* window = SDL_CreateWindow("first swap", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 800, 600, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "bench-first-swap: %s\n", SDL_GetError());
    return 1;
  }
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  glFinish();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.2f\n", ms);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
