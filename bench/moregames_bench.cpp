// The more-games panel with 40 games and their icons (PNGs of 192 x 192 from a fake service,
// decoded by the real codec on its worker), on the headless OpenGL path:
//   BareBlits    the bare compositor over the very textures of one composed panel frame
//   FlingFrame   one display frame of a fling composed and presented (the rows moved, recycled
//                two at a time); the panel's own advance of that frame is the counter advance_us
//   FlingVsBare  the two paired frame by frame on the same content, as main-thread processor
//                time: `ratio` is what a fling frame is held to (at most 1.1 times the bare one)
//   IconArrival  what one icon arriving costs the main thread: the download's completion (the
//                bytes handed to the codec), the hand-back of the decoded picture (the record
//                and its row updated), and the next frame composed with the new texture. The
//                decode runs on the worker meanwhile; the benchmark fails if the main thread's
//                share (completion and hand-back, processor time) averages a decode or more
//   DecodeIcon   the decode of one icon on this thread: what the worker does per icon
// Every frame reads a pixel back, so the GL work is finished inside the timing. For steady
// figures on a shared machine: --benchmark_repetitions=9 --benchmark_enable_random_interleaving
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>

#include "../tests/support/TempDir.h"
#include "ComposeHarness.h"
#include "backend/images/SdlImageCodec.h"
#include "backend/video/HeadlessHost.h"
#include "crosspromo/MoreGamesApp.h"
#include "crosspromo/localization/LocLUMIVEX.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace {

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
constexpr int kGames = 40;
constexpr int kCampaign = 7;

std::string iconUrl(int id) { return "https://cdn.invalid/icons/" + std::to_string(id) + ".png"; }

// A round face on a colour of its own, so every icon is a picture of its own.
std::string iconPng(int i, int size = 192) {
  std::vector<uint32_t> px(size_t(size) * size);
  const uint32_t colour = 0xFF000000u | ((40 + 37u * i) % 256) << 16 | ((180 + 23u * i) % 256) << 8 | ((90 + 51u * i) % 256);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double dx = x - size / 2.0, dy = y - size / 2.0;
      px[size_t(y) * size + x] = dx * dx + dy * dy < size * size / 10.0 ? 0xFFFFFFFFu : colour;
    }
  std::string error;
  return backend::encodePng(rt::BitmapData(size, size, std::move(px)), error);
}

nlohmann::json serviceList(const std::map<int, int>& stamps) {
  nlohmann::json games = nlohmann::json::array();
  for (int i = 1; i <= kGames; ++i)
    games.push_back({{"campaign_id", kCampaign},
                     {"id_game", i},
                     {"title", "Bubble game " + std::to_string(i)},
                     {"icon_url", iconUrl(i)},
                     {"icon_last_update", std::to_string(stamps.count(i) ? stamps.at(i) : 10000)},
                     {"market_url", "https://store.invalid/app/" + std::to_string(i)},
                     {"priority", i},
                     {"featured", i % 5 == 0 ? 1 : 0}});
  return {{"total", kGames}, {"games", games}};
}

// The icon host: requests wait until the benchmark answers them, on the main thread as the
// real client's completions arrive.
class IconService : public rt::HttpClient {
 public:
  rt::RequestId get(const std::string& url, size_t, rt::HttpHandler done) override {
    open_[next_] = {url, std::move(done)};
    return next_++;
  }
  rt::RequestId post(const std::string&, const Fields&, size_t, rt::HttpHandler done) override {
    open_[next_] = {"", std::move(done)};
    return next_++;
  }
  void cancel(rt::RequestId id) override { open_.erase(id); }

  // Answers every open request for `url` with `body`; how many there were.
  int answer(const std::string& url, const std::string& body) {
    int n = 0;
    for (auto it = open_.begin(); it != open_.end();) {
      if (it->second.first != url) {
        ++it;
        continue;
      }
      rt::HttpHandler done = std::move(it->second.second);
      it = open_.erase(it);
      done(rt::HttpResponse{200, body, ""});
      ++n;
    }
    return n;
  }
  bool waiting(const std::string& url) const {
    for (const auto& [id, r] : open_)
      if (r.first == url) return true;
    return false;
  }
  std::vector<std::string> openUrls() const {
    std::vector<std::string> out;
    for (const auto& [id, r] : open_) out.push_back(r.first);
    return out;
  }

 private:
  std::map<rt::RequestId, std::pair<std::string, rt::HttpHandler>> open_;
  rt::RequestId next_ = 1;
};

double threadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Flicks of the list, one step a frame: finger down, 400 units up or down, released; the next
// when the fling has almost stopped, or at once when the list stood still. Near the top of the
// list a flick goes down it, near the end back up.
class Flicker {
 public:
  explicit Flicker(rt::Stage& stage) : stage_(stage) {}
  void beforeFrame(const crosspromo::View& view) {
    switch (phase_) {
      case 0:
        if (std::abs(view.speedY()) >= 4 && !stuck_) return;
        stuck_ = false;
        if (view.glbTop() == 0) up_ = true;
        if (view.glbTop() + 12 >= kGames) up_ = false;
        stage_.pointerDown({640, from()});
        break;
      case 1:
        stage_.pointerMove({640, to()});
        break;
      case 2:
        stage_.pointerUp({640, to()});
        break;
    }
    phase_ = (phase_ + 1) % 3;
  }
  // Lifts a finger that is down, so other benchmarks' frames are not a drag.
  void release() {
    if (phase_ != 0) stage_.pointerUp({640, to()});
    phase_ = 0;
  }
  // The list did not move in the last frame (the finger just down, or the list at an end).
  void still() { stuck_ = phase_ == 0; }

 private:
  double from() const { return up_ ? 600 : 200; }
  double to() const { return up_ ? 200 : 600; }

  rt::Stage& stage_;
  bool up_ = true;
  bool stuck_ = false;
  int phase_ = 0;
};

// The panel on the stage, its 40 games listed by the service and every icon downloaded,
// decoded and handed back, as on a first start with the network.
struct PanelScreen {
  testsupport::TempDir dir;
  std::unique_ptr<backend::PangoTextMetrics> metrics;
  std::unique_ptr<rt::Runtime> runtime;
  backend::SdlImageCodec* images = nullptr;
  IconService* service = nullptr;
  std::mutex mutex;
  std::condition_variable arrived;
  int postedByWorker = 0;
  std::unique_ptr<backend::HeadlessHost> host;
  std::unique_ptr<crosspromo::MoreGamesApp> app;
  rt::ClipPtr holder = std::make_shared<rt::Clip>();
  std::unique_ptr<Flicker> flicker;  // kept across runs of a benchmark: a gesture may be under way
  std::map<int, std::string> icons;
  std::map<int, int> stamps;

  PanelScreen() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (int i = 1; i <= kGames; ++i) icons[i] = iconPng(i);
    metrics = std::make_unique<backend::PangoTextMetrics>();
    rt::TextField::setMetrics(metrics.get());
    rt::RuntimeServices s;
    auto codec = std::make_unique<backend::SdlImageCodec>();
    images = codec.get();
    s.images = std::move(codec);
    auto http = std::make_unique<IconService>();
    service = http.get();
    s.http = std::move(http);
    s.records = std::make_unique<rt::LocalRecords>(dir.path / "app/records");
    s.files = std::make_unique<rt::FileStorage>(dir.path / "app", dir.path / "docs", dir.path / "home");
    s.embedded = std::make_unique<rt::EmbeddedData>(SUDSY_ASSETS_DIR);
    runtime = std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(s));
    images->setPoster([this](std::function<void()> fn) {
      runtime->post(std::move(fn));
      std::lock_guard lock(mutex);
      ++postedByWorker;
      arrived.notify_all();
    });
    auto problems = runtime->library().loadDirectory(std::string(SUDSY_ASSETS_DIR) + "/symbols/crosspromo");
    if (!problems.empty()) throw std::runtime_error(problems.front());
    host = std::make_unique<backend::HeadlessHost>(*runtime, *metrics);
    app = std::make_unique<crosspromo::MoreGamesApp>(*runtime, kKey, [](const crosspromo::GameInfo&) {},
                                                     crosspromo::PanelLink{});
    app->newGamesListFromServer(serviceList(stamps));
    runtime->stage().addChild(holder);
    app->show(*holder);
    flicker = std::make_unique<Flicker>(runtime->stage());
    // Down the whole list and back to its middle, every frame composed and every icon request
    // answered as it goes out: each icon is on disk and every title and icon has been drawn, as
    // after a first look through the panel. The panel loads only the icons near the rows in
    // view, so the list is flicked on only once the rows in view show theirs.
    bool reachedEnd = false;
    for (int frame = 0; frame < 20000; ++frame) {
      const double y = view().cont().y();
      if (rowsInViewShown()) flicker->beforeFrame(view());
      runtime->advanceFrames(1);
      if (view().cont().y() == y) flicker->still();
      for (const auto& url : service->openUrls()) service->answer(url, icons.at(idOf(url)));
      settle();
      benchharness::composeAndPresent(*host, runtime->stage());
      if (view().glbTop() + crosspromo::View::rowCount() >= kGames && rowsInViewShown()) reachedEnd = true;
      if (reachedEnd && view().glbTop() <= kGames / 2 && allIconsOnDisk() && rowsInViewShown()) break;
    }
    flicker->release();
    if (!reachedEnd || !allIconsOnDisk() || !rowsInViewShown())
      throw std::runtime_error("the panel did not scroll through its list with every icon");
    // The fling at the middle of the list comes to rest, its icons in.
    for (int frame = 0; frame < 200; ++frame) {
      runtime->advanceFrames(1);
      settle();
      benchharness::composeAndPresent(*host, runtime->stage());
    }
  }
  ~PanelScreen() {
    app.reset();
    crosspromo::LocLUMIVEX::release();
    host.reset();
    runtime.reset();
    rt::TextField::setMetrics(nullptr);
  }

  static int idOf(const std::string& url) {
    size_t slash = url.rfind('/');
    return std::stoi(url.substr(slash + 1));
  }
  bool allIconsOnDisk() const {
    for (int i = 0; i < kGames; ++i) {
      const crosspromo::GameInfo* g = app->getGameInfo(i);
      if (!g || !g->icon_loaded) return false;
    }
    return true;
  }
  // Every row in view shows its game's picture.
  bool rowsInViewShown() {
    for (rt::Clip* row : view().rows()) {
      const crosspromo::GameInfo* g = app->getGameInfo(view().rowIndex(*row));
      if (g && (!g->icon_loaded || !g->icon_bmp)) return false;
    }
    return true;
  }
  // Waits for the codec's worker to post what it has in hand, then runs it on this thread.
  void settle() {
    while (images->pending() > 0 || runtime->hasPosted()) {
      std::unique_lock lock(mutex);
      arrived.wait_for(lock, std::chrono::milliseconds(20), [&] { return runtime->hasPosted(); });
      lock.unlock();
      runtime->advance(rt::Micros{0});
    }
  }
  rt::Stage& stage() { return runtime->stage(); }
  crosspromo::View& view() { return app->view(); }
};

PanelScreen& screen() {
  static PanelScreen s;
  return s;
}

void BareBlits(benchmark::State& state) {
  PanelScreen& s = screen();
  benchharness::runBareBlits(state, *s.host, s.stage());
}

// What one counted frame of a fling cost.
struct FlingFrameCost {
  double advanceCpu = 0;   // the panel's advance, main-thread processor time
  double composeCpu = 0;   // composed, presented and a pixel read back, main-thread processor time
  double composeWall = 0;  // the same, wall time
  bool rasterised = false;
  bool uploaded = false;   // a picture's texture made
};

// One display frame of the list moving: the flick's next step, the panel's advance, the frame
// composed and presented. A frame the list did not move in (the finger just down, or the list
// at an end) is composed too but not counted, and the next is tried; an error, or empty.
std::string flingFrame(PanelScreen& s, FlingFrameCost& cost, int& stillFrames) {
  for (int tries = 0; tries < 20; ++tries) {
    s.flicker->beforeFrame(s.view());
    const double y = s.view().cont().y();
    const double a0 = threadCpuMicros();
    s.runtime->advanceFrames(1);
    const double a1 = threadCpuMicros();
    if (s.view().cont().y() == y) {
      ++stillFrames;
      s.flicker->still();
      benchharness::composeAndPresent(*s.host, s.stage());
      continue;
    }
    const auto cache0 = s.host->renderer().cache().stats();
    const auto t0 = std::chrono::steady_clock::now();
    if (!benchharness::composeAndPresent(*s.host, s.stage())) return "a frame of the moving list was not composed";
    cost.composeWall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    cost.composeCpu = threadCpuMicros() - a1;
    cost.advanceCpu = a1 - a0;
    const auto& cache1 = s.host->renderer().cache().stats();
    cost.rasterised = cache1.textRasterizations + cache1.artRasterizations >
                      cache0.textRasterizations + cache0.artRasterizations;
    cost.uploaded = cache1.bitmapUploads > cache0.bitmapUploads;
    return "";
  }
  return "the panel does not scroll";
}

void FlingFrame(benchmark::State& state) {
  PanelScreen& s = screen();
  s.host->renderer().invalidate();
  benchharness::composeAndPresent(*s.host, s.stage());
  const auto before = s.host->renderer().cache().stats();
  double advanceMicros = 0, pixels = 0, cpuMicros = 0;
  // Frames that rasterised a text (a recycled row's title) apart from the others.
  double rasterisingMicros = 0, plainMicros = 0;
  int rasterisingFrames = 0, plainFrames = 0, intoBackBuffer = 0, stillFrames = 0;
  for (auto _ : state) {
    FlingFrameCost cost;
    if (std::string error = flingFrame(s, cost, stillFrames); !error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(cost.composeWall / 1e6);
    advanceMicros += cost.advanceCpu;
    cpuMicros += cost.composeCpu;
    if (cost.rasterised) {
      rasterisingMicros += cost.composeWall;
      ++rasterisingFrames;
    } else {
      plainMicros += cost.composeWall;
      ++plainFrames;
    }
    intoBackBuffer += s.host->renderer().drewIntoBackBuffer();
    const backend::Damage& d = s.host->renderer().lastDamage();
    if (d.full) pixels += 1280.0 * 768;
    else
      for (const auto& r : d.rects) pixels += static_cast<double>(r.area());
  }
  s.flicker->release();
  const auto after = s.host->renderer().cache().stats();
  const double n = static_cast<double>(state.iterations());
  state.counters["advance_us"] = advanceMicros / n;
  state.counters["main_cpu_us"] = cpuMicros / n;
  state.counters["rasterising_share"] = rasterisingFrames / n;
  state.counters["rasterising_frame_us"] = rasterisingFrames ? rasterisingMicros / rasterisingFrames : 0;
  state.counters["plain_frame_us"] = plainFrames ? plainMicros / plainFrames : 0;
  state.counters["into_back_buffer"] = intoBackBuffer / n;
  state.counters["redrawn_share"] = pixels / (1280.0 * 768 * n);
  state.counters["rasterised"] = static_cast<double>(after.artRasterizations + after.textRasterizations -
                                                     before.artRasterizations - before.textRasterizations);
  state.counters["uploads"] = static_cast<double>(after.bitmapUploads - before.bitmapUploads);
  state.counters["still_frames_skipped"] = stillFrames;
  state.counters["blits"] = static_cast<double>(s.host->renderer().lastDrawCount());
}

// The fling frame against the bare compositor on the same content, paired frame by frame: each
// iteration is one fling frame (the panel's advance, composing, presenting) and one bare frame
// over the blits of the same display composed whole (recorded untimed), in alternating order.
// Both are main-thread processor time, which is what the panel competes for; `ratio` is the
// sum of the one over the sum of the other, `compose_ratio` the same without the advance.
void FlingVsBare(benchmark::State& state) {
  PanelScreen& s = screen();
  s.host->renderer().invalidate();
  benchharness::composeAndPresent(*s.host, s.stage());
  SDL_Renderer* sdl = s.host->window().sdlRenderer();
  auto bareCpu = [&] {
    const std::vector<backend::DrawCommand> draws = benchharness::recordWholeFrame(*s.host, s.stage());
    const double c0 = threadCpuMicros();
    benchharness::bareFrame(sdl, draws);
    return threadCpuMicros() - c0;
  };
  const auto before = s.host->renderer().cache().stats();
  double fling = 0, advance = 0, bare = 0, plainFling = 0, plainBare = 0;
  int plainFrames = 0;
  std::vector<double> ratios;
  int stillFrames = 0, i = 0;
  for (auto _ : state) {
    FlingFrameCost cost;
    double b = 0;
    const bool bareFirst = i++ % 2 == 0;
    if (bareFirst) b = bareCpu();
    if (std::string error = flingFrame(s, cost, stillFrames); !error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (!bareFirst) b = bareCpu();
    state.SetIterationTime((cost.advanceCpu + cost.composeCpu) / 1e6);
    fling += cost.advanceCpu + cost.composeCpu;
    advance += cost.advanceCpu;
    bare += b;
    ratios.push_back((cost.advanceCpu + cost.composeCpu) / b);
    if (!cost.rasterised && !cost.uploaded) {
      plainFling += cost.advanceCpu + cost.composeCpu;
      plainBare += b;
      ++plainFrames;
    }
  }
  s.flicker->release();
  const auto after = s.host->renderer().cache().stats();
  const double n = static_cast<double>(state.iterations());
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
  state.counters["fling_cpu_us"] = fling / n;
  state.counters["bare_cpu_us"] = bare / n;
  state.counters["ratio"] = fling / bare;
  state.counters["compose_ratio"] = (fling - advance) / bare;
  state.counters["median_frame_ratio"] = ratios[ratios.size() / 2];
  // Frames that neither rasterised nor uploaded anything.
  state.counters["plain_share"] = plainFrames / n;
  state.counters["plain_ratio"] = plainBare > 0 ? plainFling / plainBare : 0;
  state.counters["text_rasterised"] = static_cast<double>(after.textRasterizations - before.textRasterizations);
  state.counters["uploads"] = static_cast<double>(after.bitmapUploads - before.bitmapUploads);
}

double decodeCpuMicros(const std::string& png) {
  std::vector<double> t;
  for (int i = 0; i < 15; ++i) {
    double t0 = threadCpuMicros();
    benchmark::DoNotOptimize(backend::decodePicture(png));
    t.push_back(threadCpuMicros() - t0);
  }
  std::nth_element(t.begin(), t.begin() + 7, t.end());
  return t[7];
}

void IconArrival(benchmark::State& state) {
  PanelScreen& s = screen();
  s.flicker->release();
  const double decodeMicros = decodeCpuMicros(s.icons.at(1));
  double completionCpu = 0, handBackCpu = 0, frameCpu = 0, uploads = 0, worst = 0;
  int i = 0;
  for (auto _ : state) {
    // The service lists a newer icon of a game on screen; its download is started.
    const int id = s.view().rowIndex(*s.view().rows()[1 + i % 6]) + 1;
    ++i;
    s.stamps[id] = s.stamps.count(id) ? s.stamps[id] + 1 : 10001;  // five digits: stamps compare digit by digit
    s.app->newGamesListFromServer(serviceList(s.stamps));
    for (int f = 0; f < 400 && !s.service->waiting(iconUrl(id)); ++f) s.runtime->advanceFrames(1);
    if (!s.service->waiting(iconUrl(id))) {
      state.SkipWithError("the changed icon was not downloaded");
      return;
    }
    benchharness::composeAndPresent(*s.host, s.stage());
    const auto before = s.host->renderer().cache().stats();
    int posted = 0;
    {
      std::lock_guard lock(s.mutex);
      posted = s.postedByWorker;
    }

    // The download completes: its handler runs on the main thread.
    auto w0 = std::chrono::steady_clock::now();
    double c0 = threadCpuMicros();
    s.service->answer(iconUrl(id), s.icons.at(id));
    double c1 = threadCpuMicros();
    auto w1 = std::chrono::steady_clock::now();
    // Meanwhile the worker decodes; the main thread is free (waiting here is not its work).
    {
      std::unique_lock lock(s.mutex);
      s.arrived.wait(lock, [&] { return s.postedByWorker > posted; });
    }
    // The hand-back, then the next frame with the new picture.
    auto w2 = std::chrono::steady_clock::now();
    double c2 = threadCpuMicros();
    s.runtime->advance(rt::Micros{0});
    double c3 = threadCpuMicros();
    benchharness::composeAndPresent(*s.host, s.stage());
    double c4 = threadCpuMicros();
    auto w3 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>((w1 - w0) + (w3 - w2)).count());

    const crosspromo::GameInfo* g = s.app->getGameInfo(id - 1);
    if (!g || !g->icon_loaded || !g->icon_bmp) {
      state.SkipWithError("the icon was not handed back");
      return;
    }
    worst = std::max(worst, (c1 - c0) + (c3 - c2));
    completionCpu += c1 - c0;
    handBackCpu += c3 - c2;
    frameCpu += c4 - c3;
    uploads += static_cast<double>(s.host->renderer().cache().stats().bitmapUploads - before.bitmapUploads);
    s.settle();  // the PNG written to the cache
  }
  const double n = static_cast<double>(state.iterations());
  // On a busy machine one arrival may be slow; on average the main thread's share stays below
  // a decode, which it could not if it decoded.
  if ((completionCpu + handBackCpu) / n >= decodeMicros) {
    const std::string why = "the main thread spends a decode's time on an arriving icon: completion " +
                            std::to_string(completionCpu / n) + " us, hand-back " + std::to_string(handBackCpu / n) +
                            " us, decode " + std::to_string(decodeMicros) + " us";
    state.SkipWithError(why.c_str());
    return;
  }
  state.counters["completion_cpu_us"] = completionCpu / n;
  state.counters["handback_cpu_us"] = handBackCpu / n;
  state.counters["next_frame_cpu_us"] = frameCpu / n;
  state.counters["decode_cpu_us"] = decodeMicros;
  state.counters["worst_main_cpu_us"] = worst;
  state.counters["uploads"] = uploads / n;
}

void DecodeIcon(benchmark::State& state) {
  const std::string png = iconPng(3);
  for (auto _ : state) benchmark::DoNotOptimize(backend::decodePicture(png));
}

BENCHMARK(BareBlits)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlingFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(FlingVsBare)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(IconArrival)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(60);
BENCHMARK(DecodeIcon)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
