// The reference for the game's idle cost: an SDL window on the renderer the game uses (OpenGL,
// vsync asked for, batching on), presented at the game's frame rate and otherwise asleep in
// SDL_WaitEventTimeout, as the game's loop sleeps. Each frame is a clear (--draw clear, the
// least a present can be), or a window-sized texture copied whole (--draw frame: what showing
// an offscreen frame costs where every present copies all of it).
//
//   sudsy_bare_window [--window WxH] [--fps N] [--seconds S] [--draw clear|frame]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Options {
  int width = 1280, height = 768;
  double fps = 30;
  double seconds = 0;  // 0: until closed or signalled
  bool frame = false;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (a == "--window") {
      if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64) return false;
    } else if (a == "--fps") {
      o.fps = std::atof(v);
      if (!(o.fps > 0 && o.fps <= 1000)) return false;
    } else if (a == "--draw") {
      if (std::strcmp(v, "clear") != 0 && std::strcmp(v, "frame") != 0) return false;
      o.frame = std::strcmp(v, "frame") == 0;
    } else if (a == "--seconds") {
      o.seconds = std::atof(v);
      if (!(o.seconds >= 0)) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: sudsy_bare_window [--window WxH] [--fps N] [--seconds S] [--draw clear|frame]\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC)
             : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Texture* texture = nullptr;
  if (o.frame) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) {
      std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
      return 1;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, texture);
    SDL_SetRenderDrawColor(renderer, 120, 180, 240, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
  }
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto period = std::chrono::duration<double>(1.0 / o.fps);
  bool running = true;
  for (long frame = 1; running; ++frame) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(frame * 7), 128, 200, 255);
    if (texture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    else SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const auto due = start + std::chrono::duration_cast<Clock::duration>(period * static_cast<double>(frame));
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
      SDL_Event event;
      if (left <= 0) break;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(left)) && event.type == SDL_QUIT) running = false;
    }
    if (o.seconds > 0 && Clock::now() - start >= std::chrono::duration<double>(o.seconds)) running = false;
  }
  if (texture) SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
