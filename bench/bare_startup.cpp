// The yardstick of the game's start-up: the least a program on the game's libraries does to
// show a first frame. SDL's offscreen driver with the OpenGL renderer (as `sudsy --headless`
// uses), one window of the stage's size, one line of text laid out and drawn by pango into a
// cairo surface, that surface as a texture, one frame presented and read back, then the usual
// teardown. bench/startup-pair.sh times it against the game as whole processes; given
// SUDSY_STARTUP_SPLIT, it writes its steps the way the game does (bench/startup-split.sh).
#include <SDL.h>
#include <pango/pangocairo.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The game's split, in its line format: STEP WALL_MS CPU_MS, "before-main" with CPU only.
class Split {
 public:
  Split() : on_(std::getenv("SUDSY_STARTUP_SPLIT") != nullptr) {
    if (!on_) return;
    wall_ = ms(CLOCK_MONOTONIC);
    cpu_ = ms(CLOCK_PROCESS_CPUTIME_ID);
    out_ += "startup-split before-main 0 " + std::to_string(cpu_) + "\n";
  }
  void mark(const char* step) {
    if (!on_) return;
    const double wall = ms(CLOCK_MONOTONIC), cpu = ms(CLOCK_PROCESS_CPUTIME_ID);
    out_ += std::string("startup-split ") + step + " " + std::to_string(wall - wall_) + " " + std::to_string(cpu - cpu_) + "\n";
    wall_ = wall;
    cpu_ = cpu;
  }
  void write() const {
    const char* path = std::getenv("SUDSY_STARTUP_SPLIT");
    if (!on_ || !path) return;
    FILE* f = std::string(path) == "-" ? stderr : std::fopen(path, "a");
    if (!f) return;
    std::fputs(out_.c_str(), f);
    if (f != stderr) std::fclose(f);
  }

 private:
  static double ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
  bool on_;
  double wall_ = 0, cpu_ = 0;
  std::string out_;
};

constexpr int kWidth = 1280;
constexpr int kHeight = 768;

int fail(const char* what) {
  std::fprintf(stderr, "bare-startup: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main() {
  Split split;
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return fail("SDL_CreateWindow");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) return fail("SDL_CreateRenderer");
  split.mark("video");

  // One text, on the default font map and the system's fontconfig configuration.
  constexpr int kTextW = 512, kTextH = 96;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTextW, kTextH);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans Bold 48");
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, "Sudsy", -1);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  pango_cairo_show_layout(cr, layout);
  cairo_surface_flush(surface);
  split.mark("text");

  SDL_Texture* text = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTextW, kTextH);
  if (!text) return fail("SDL_CreateTexture");
  SDL_SetTextureBlendMode(text, SDL_BLENDMODE_BLEND);
  SDL_UpdateTexture(text, nullptr, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));

  SDL_SetRenderDrawColor(renderer, 40, 120, 200, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect where{(kWidth - kTextW) / 2, (kHeight - kTextH) / 2, kTextW, kTextH};
  SDL_RenderCopy(renderer, text, nullptr, &where);
  std::vector<Uint32> pixels(static_cast<size_t>(kWidth) * kHeight);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kWidth * 4) != 0)
    return fail("SDL_RenderReadPixels");
  SDL_RenderPresent(renderer);
  // The text's pixels are those not of the clear colour: the frame was drawn and read back.
  size_t drawn = 0;
  for (Uint32 p : pixels) drawn += p != pixels.front();
  std::printf("bare-startup: frame read back, %zu pixels of text\n", drawn);
  split.mark("frame");

  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  SDL_DestroyTexture(text);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  split.mark("teardown");
  split.write();
  return 0;
}
