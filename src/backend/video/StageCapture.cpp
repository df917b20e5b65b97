/*
 * Renders a stage into an off-screen target, reads the pixels back and can save them as a PNG.
 * savePng() calls capture() for the surface, has SDL_image encode it into a string through a
 * custom SDL stream, and only then opens the output path. A failure at any stage becomes a
 * message: capture() returns null with the text in its error argument, while the writing functions
 * return the text itself and an empty string on success.
 */
#include "backend/video/StageCapture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace backend {
namespace {

// An SDL stream that appends to a string, so the PNG is whole in memory before any byte goes to
// the file and every write error can be seen.
struct MemoryOut {
  std::string bytes;
  size_t at = 0;
};

SDL_RWops* memoryStream(MemoryOut& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* ctx) -> Sint64 {
    return static_cast<Sint64>(static_cast<MemoryOut*>(ctx->hidden.unknown.data1)->bytes.size());
  };
  rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
    auto* m = static_cast<MemoryOut*>(ctx->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(m->at)
                                                                    : static_cast<Sint64>(m->bytes.size());
    if (base + offset < 0) return -1;
    // The position may land past the end of the string; the next write then grows the string, and
    // resize() fills the gap with zero bytes.
    m->at = static_cast<size_t>(base + offset);
    return static_cast<Sint64>(m->at);
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
    auto* m = static_cast<MemoryOut*>(ctx->hidden.unknown.data1);
    const size_t n = size * count;
    // Grows only for the part beyond the end, so a write after seeking back overwrites bytes in
    // place. With 100 bytes held and the position at 90, writing 20 gives 110.
    if (m->at + n > m->bytes.size()) m->bytes.resize(m->at + n);
    std::memcpy(m->bytes.data() + m->at, data, n);
    m->at += n;
    return count;
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  return rw;
}

// Empty on success. Not atomic: the path may be a device or a pipe a tester reads from.
std::string writeWhole(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return "cannot write " + path + ": " + std::strerror(errno);
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    // A signal that interrupts the write before any byte went out is no failure, so the same bytes
    // are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so EIO stands in for it; errno is saved first
      // because close() may change it.
      int error = n < 0 ? errno : EIO;
      ::close(fd);
      return "cannot write " + path + ": " + std::strerror(error);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts too.
  if (::close(fd) != 0) return "cannot write " + path + ": " + std::strerror(errno);
  return {};
}

}  // namespace

void SdlSurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

StageCapture::StageCapture(SDL_Renderer* sdl, Renderer& renderer) : sdl_(sdl), renderer_(renderer), own_(sdl) {}

StageCapture::~StageCapture() = default;

SdlSurfacePtr StageCapture::capture(rt::Stage& stage, std::string& error) {
  // What the screen shows, one stage unit a pixel.
  const rt::Rect screen = stage.screenRect();
  int w = static_cast<int>(std::lround(screen.width)), h = static_cast<int>(std::lround(screen.height));
  CompositionTarget& window = renderer_.windowTarget();
  // The window's target is reused only if it exists and matches the rounded screen size exactly;
  // otherwise own_ is composed, and the window's target is left alone.
  bool shared = window.texture() && window.width() == w && window.height() == h;
  CompositionTarget& target = shared ? window : own_;
  renderer_.update(target, stage, w, h);
  if (!target.texture()) {
    error = std::string("cannot make a ") + std::to_string(w) + "x" + std::to_string(h) + " render target: " + SDL_GetError();
    return nullptr;
  }
  SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) {
    error = std::string("no memory for a screenshot: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, target.texture());
  int rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch);
  // Restored before the result is checked, so the failure path also leaves the renderer drawing
  // where it did before.
  SDL_SetRenderTarget(sdl_, previous);
  if (rc != 0) {
    error = std::string("cannot read the stage back: ") + SDL_GetError();
    return nullptr;
  }
  return surface;
}

std::string StageCapture::savePng(rt::Stage& stage, const std::string& path) {
  std::string error;
  SdlSurfacePtr surface = capture(stage, error);
  if (!surface) return error;
  MemoryOut png;
  SDL_RWops* rw = memoryStream(png);
  if (!rw) return std::string("no memory for a screenshot: ") + SDL_GetError();
  // With freedst set, SDL_image closes the stream, which frees it, so rw must not be used after
  // this call. The bytes survive because png belongs to this function.
  if (IMG_SavePNG_RW(surface.get(), rw, /*freedst=*/1) != 0 || png.bytes.empty())
    return "cannot encode " + path + ": " + IMG_GetError();
  return writeWhole(path, png.bytes);
}

}  // namespace backend
