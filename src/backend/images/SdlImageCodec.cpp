#include "backend/images/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>
#include <thread>
#include <variant>

#include "runtime/Runtime.h"
#include "runtime/storage/Storage.h"

namespace backend {
namespace {

uint32_t be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
unsigned be16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }

bool isPng(const std::string& b) { return b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }
bool isJpeg(const std::string& b) { return b.size() >= 3 && b.compare(0, 3, "\xFF\xD8\xFF") == 0; }

// Whether every chunk up to and including IEND lies within the bytes. The PNG reader behind
// SDL_image does not notice the end of the data (it reads on into what its buffer last held and
// never returns), so a cut or lying PNG must not reach it.
bool pngChunksComplete(const std::string& bytes) {
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t at = 8;
  while (bytes.size() - at >= 12) {
    const uint32_t length = be32(p + at);
    if (length > 0x7FFFFFFF || bytes.size() - at - 12 < length) return false;
    const bool end = bytes.compare(at + 4, 4, "IEND") == 0;
    at += 12 + length;
    if (end) return true;
  }
  return false;
}

bool jpegSize(const std::string& bytes, int& width, int& height) {
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t i = 2, n = bytes.size();
  while (i + 4 <= n) {
    if (p[i] != 0xFF) return false;
    unsigned marker = p[i + 1];
    if (marker == 0xFF) { ++i; continue; }  // fill byte
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { i += 2; continue; }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end or scan data before any frame header
    unsigned length = be16(p + i + 2);
    if (length < 2) return false;
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 9 > n) return false;
      height = static_cast<int>(be16(p + i + 5));
      width = static_cast<int>(be16(p + i + 7));
      return true;
    }
    i += 2 + length;
  }
  return false;
}

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Appends what SDL_image writes to a string.
size_t appendWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
  out->append(static_cast<const char*>(data), size * count);
  return count;
}
Sint64 noSeek(SDL_RWops*, Sint64, int) { return -1; }
int freeRw(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

struct Decode {
  std::string bytes;
  std::filesystem::path file;
  size_t maxBytes = 0;
  bool fromFile = false;
};
struct Write {
  rt::BitmapDataPtr bitmap;  // encoded as PNG, unless `raw`
  std::filesystem::path file;
  bool raw = false;  // `bytes` written as they are
  std::string bytes;
};
struct Job {
  rt::ImageJobId id = 0;
  std::variant<Decode, Write> work;
};
using Handler = std::variant<rt::DecodeHandler, rt::WriteHandler>;
using Result = std::variant<rt::DecodedImage, std::string>;

}  // namespace

bool pictureSize(const std::string& bytes, int& width, int& height) {
  if (isPng(bytes)) {
    if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return false;
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    uint32_t w = be32(p + 16), h = be32(p + 20);
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
  }
  if (isJpeg(bytes)) return jpegSize(bytes, width, height);
  return false;
}

rt::DecodedImage decodePicture(const std::string& bytes) {
  rt::DecodedImage out;
  int w = 0, h = 0;
  if (!pictureSize(bytes, w, h)) {
    out.error = "not a PNG or JPEG picture";
    return out;
  }
  if (w <= 0 || h <= 0 || w > rt::ImageCodec::kMaxSide || h > rt::ImageCodec::kMaxSide ||
      static_cast<long long>(w) * h > rt::ImageCodec::kMaxPixels) {
    out.error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " px is beyond " +
                std::to_string(rt::ImageCodec::kMaxSide) + " px a side";
    return out;
  }
  if (isPng(bytes) && !pngChunksComplete(bytes)) {
    out.error = "does not decode: the PNG is cut short or has no end chunk";
    return out;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The loaders of the two formats themselves: SDL_image's own choice takes the type only as a
  // hint and would hand bytes that it does not see as either (say, a JPEG start and "<svg"
  // further on) to its readers of other formats.
  Surface loaded(rw ? (isPng(bytes) ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw)) : nullptr);
  if (rw) SDL_RWclose(rw);
  if (!loaded) {
    out.error = std::string("does not decode: ") + IMG_GetError();
    return out;
  }
  Surface argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb || argb->w != w || argb->h != h) {
    out.error = std::string("cannot convert: ") + SDL_GetError();
    return out;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  SDL_LockSurface(argb.get());
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x], a = p >> 24;
      auto mul = [&](int shift) { return ((((p >> shift) & 0xFF) * a + 127) / 255) << shift; };
      pixels[static_cast<size_t>(y) * w + x] = a == 255 ? p : (a << 24) | mul(16) | mul(8) | mul(0);
    }
  }
  SDL_UnlockSurface(argb.get());
  out.bitmap = std::make_shared<rt::BitmapData>(w, h, std::move(pixels));
  return out;
}

std::string encodePng(const rt::BitmapData& bitmap, std::string& error) {
  const int w = bitmap.width(), h = bitmap.height();
  if (w <= 0 || h <= 0) {
    error = "empty picture";
    return {};
  }
  std::vector<uint32_t> straight(bitmap.pixels());
  for (uint32_t& p : straight) {
    uint32_t a = p >> 24;
    if (a == 0 || a == 255) continue;
    auto div = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
    p = (a << 24) | div(16) | div(8) | div(0);
  }
  Surface s(SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888));
  if (!s) {
    error = SDL_GetError();
    return {};
  }
  std::string png;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    error = SDL_GetError();
    return {};
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->write = appendWrite;
  rw->seek = noSeek;
  rw->close = freeRw;
  rw->hidden.unknown.data1 = &png;
  if (IMG_SavePNG_RW(s.get(), rw, 1) != 0) {
    error = IMG_GetError();
    return {};
  }
  return png;
}

struct SdlImageCodec::Core {
  // Main thread only. The handlers stay here, never on the worker, so that whatever they hold
  // is let go on the main thread, and a result the worker hands over carries only data.
  std::unordered_map<rt::ImageJobId, Handler> handlers;

  // Shared with the worker, under `mutex`.
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> queue;
  std::set<rt::ImageJobId> live;  // started, handler not run, not cancelled
  std::vector<std::function<void()>> undelivered;
  Poster poster;
  rt::ImageJobId nextId = 1;
  bool stopping = false;

  void deliverLocked(std::function<void()> fn) {
    if (poster) poster(std::move(fn));
    else undelivered.push_back(std::move(fn));
  }

  // Main thread: the handler runs only if the job is still wanted.
  void complete(rt::ImageJobId id, const Result& result) {
    {
      std::lock_guard lock(mutex);
      if (live.erase(id) == 0) return;
    }
    auto it = handlers.find(id);
    if (it == handlers.end()) return;
    Handler handler = std::move(it->second);
    handlers.erase(it);
    if (auto* decoded = std::get_if<rt::DecodedImage>(&result)) {
      if (auto& done = std::get<rt::DecodeHandler>(handler)) done(*decoded);
    } else if (auto& done = std::get<rt::WriteHandler>(handler)) {
      done(std::get<std::string>(result));
    }
  }

  void run(const std::weak_ptr<Core>& self) {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || !queue.empty(); });
        if (stopping) return;
        job = std::move(queue.front());
        queue.pop_front();
        if (!live.count(job.id)) continue;
      }
      Result result;
      if (auto* d = std::get_if<Decode>(&job.work)) {
        rt::DecodedImage image;
        std::optional<std::string> bytes = std::move(d->bytes);
        if (d->fromFile) bytes = rt::readFileLimited(d->file, d->maxBytes, image.error);
        if (bytes) image = decodePicture(*bytes);
        result = std::move(image);
      } else {
        auto& w = std::get<Write>(job.work);
        std::string error = w.raw || w.bitmap ? "" : "no picture";
        std::string bytes = w.raw ? std::move(w.bytes) : w.bitmap ? encodePng(*w.bitmap, error) : "";
        if (error.empty()) {
          std::error_code ec;
          std::filesystem::create_directories(w.file.parent_path(), ec);
          if (!rt::writeFileAtomically(w.file, bytes)) error = "cannot write " + w.file.string();
        }
        result = std::move(error);
      }
      std::lock_guard lock(mutex);
      if (stopping) return;
      deliverLocked([self, id = job.id, result = std::move(result)] {
        if (auto core = self.lock()) core->complete(id, result);
      });
    }
  }

  // Main thread.
  rt::ImageJobId enqueue(std::variant<Decode, Write> work, Handler done) {
    std::lock_guard lock(mutex);
    rt::ImageJobId id = nextId++;
    live.insert(id);
    handlers.emplace(id, std::move(done));
    queue.push_back(Job{id, std::move(work)});
    wake.notify_one();
    return id;
  }

  std::thread worker;
};

SdlImageCodec::SdlImageCodec() : core_(std::make_shared<Core>()) {
  core_->worker = std::thread([core = core_.get(), weak = std::weak_ptr<Core>(core_)] { core->run(weak); });
}

SdlImageCodec::~SdlImageCodec() {
  {
    std::lock_guard lock(core_->mutex);
    core_->stopping = true;
    core_->live.clear();
    core_->wake.notify_all();
  }
  core_->worker.join();
  core_->handlers.clear();
}

void SdlImageCodec::attach(rt::Runtime& runtime) { setPoster(runtime.poster()); }

void SdlImageCodec::setPoster(Poster poster) {
  std::lock_guard lock(core_->mutex);
  core_->poster = std::move(poster);
  if (!core_->poster) return;
  for (auto& fn : core_->undelivered) core_->poster(std::move(fn));
  core_->undelivered.clear();
}

rt::ImageJobId SdlImageCodec::decode(std::string bytes, rt::DecodeHandler done) {
  return core_->enqueue(Decode{std::move(bytes), {}, 0, false}, std::move(done));
}

rt::ImageJobId SdlImageCodec::decodeFile(std::filesystem::path file, size_t maxBytes, rt::DecodeHandler done) {
  return core_->enqueue(Decode{{}, std::move(file), maxBytes, true}, std::move(done));
}

rt::ImageJobId SdlImageCodec::writePng(rt::BitmapDataPtr bitmap, std::filesystem::path file, rt::WriteHandler done) {
  return core_->enqueue(Write{std::move(bitmap), std::move(file)}, std::move(done));
}

rt::ImageJobId SdlImageCodec::writeFile(std::filesystem::path file, std::string bytes, rt::WriteHandler done) {
  return core_->enqueue(Write{nullptr, std::move(file), true, std::move(bytes)}, std::move(done));
}

void SdlImageCodec::cancel(rt::ImageJobId id) {
  {
    std::lock_guard lock(core_->mutex);
    core_->live.erase(id);
  }
  core_->handlers.erase(id);
}

size_t SdlImageCodec::pending() const {
  std::lock_guard lock(core_->mutex);
  return core_->live.size();
}

}  // namespace backend
