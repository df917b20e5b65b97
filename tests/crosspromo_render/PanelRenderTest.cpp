/*
 * Renders the promotion panel on an offscreen host and compares pixels of the captured frame with
 * the icon colours a fake HTTP client served. A game list goes into the app, which requests icons;
 * answerIcons replies with generated PNGs, the codec decodes them, and its poster hands each
 * result back to the runtime. Nothing arrives unless the test keeps advancing the runtime, so the
 * tests alternate frames, answers and waitForPictures. Scrolling the panel then makes it release
 * icons and read them again, which the second test checks by colour and by texture upload count.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <condition_variable>
#include <mutex>

#include "BackendTestSupport.h"
#include "PanelFixture.h"
#include "backend/images/SdlImageCodec.h"
#include "backend/video/HeadlessHost.h"

namespace paneltest {
namespace {

// A bright rounded icon with a white dot, as PNG bytes.
std::string iconPng(uint32_t colour, int size = 128) {
  // Pixels start fully transparent, so the ones skipped outside the rounded corners stay
  // see-through.
  std::vector<uint32_t> px(size_t(size) * size, 0);
  const double r = size * 0.22, c = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // dx and dy are how far the pixel lies beyond the inner square, zero inside it, so only
      // corners are cut. At size 128, r is 28.16 and c is 64: pixel (0, 0) gives 27.66 on both
      // axes, whose squares sum to 1530, over r * r of 793, so it is skipped.
      double dx = std::max(0.0, std::abs(x + 0.5 - c) - (c - r)), dy = std::max(0.0, std::abs(y + 0.5 - c) - (c - r));
      if (dx * dx + dy * dy > r * r) continue;
      // The dot sits right of and above the centre. At size 128 its centre is (80, 51.2) with
      // radius 15.36, so it begins at x 64.6 and the tests' sample at 30% of the width, x 38.4,
      // meets the plain colour.
      double ex = x + 0.5 - c * 1.25, ey = y + 0.5 - c * 0.8;
      px[size_t(y) * size + x] = ex * ex + ey * ey < (size * 0.12) * (size * 0.12) ? 0xFFFFFFFFu : colour;
    }
  std::string error;
  return backend::encodePng(rt::BitmapData(size, size, std::move(px)), error);
}

uint32_t pixelAt(SDL_Surface* s, int x, int y) {
  // The pitch is in bytes and may exceed the row's width, hence the division by 4 bytes a pixel.
  // The mask drops alpha, so expected values are plain RGB.
  return static_cast<const uint32_t*>(s->pixels)[size_t(y) * (s->pitch / 4) + x] & 0xFFFFFFu;
}

// The panel on the real renderer, its pictures decoded by SDL_image on the codec's worker.
class PanelRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend::test::useOffscreenVideo();
    rt::TextField::setMetrics(&backend::test::sharedMetrics());
    rt::RuntimeServices s;
    auto fakeHttp = std::make_unique<FakeHttp>();
    // The raw pointers to the HTTP client and the codec are taken before ownership moves into the
    // services. They are good only until TearDown resets the runtime.
    http = fakeHttp.get();
    s.http = std::move(fakeHttp);
    auto codec = std::make_unique<backend::SdlImageCodec>();
    images = codec.get();
    s.images = std::move(codec);
    s.records = std::make_unique<rt::LocalRecords>(dir.path / "app" / "records");
    s.files = std::make_unique<rt::FileStorage>(dir.path / "app", dir.path / "docs", dir.path / "home");
    s.embedded = std::make_unique<rt::EmbeddedData>(SUDSY_ASSETS_DIR);
    runtime = std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(s));
    // The closure is queued before the lock is taken. A waiter that saw an empty queue is then
    // already asleep when notify_all comes, so the wake-up is not lost between its check and its
    // sleep.
    images->setPoster([this](std::function<void()> fn) {
      runtime->post(std::move(fn));
      std::lock_guard lock(mutex);
      arrived.notify_all();
    });
    ASSERT_TRUE(runtime->library().loadDirectory(std::string(SUDSY_ASSETS_DIR) + "/symbols/crosspromo").empty());
    host = std::make_unique<backend::HeadlessHost>(*runtime, backend::test::sharedMetrics());
    crosspromo::PanelLink link;
    link.dispatcher = &events;
    app = std::make_unique<crosspromo::MoreGamesApp>(*runtime, "0123456789abcdef0123456789abcdef",
                                                     [](const crosspromo::GameInfo&) {}, link);
  }
  // The app and the host were built on the runtime, so they go before it. The text metrics pointer
  // is cleared last, once nothing that may lay out text is left.
  void TearDown() override {
    app.reset();
    crosspromo::LocLUMIVEX::release();
    host.reset();
    runtime.reset();
    rt::TextField::setMetrics(nullptr);
  }
  // Runs the main thread until the codec has handed back everything it was given.
  void waitForPictures() {
    // Each round waits up to 50 ms for a posted result and then runs it on this thread, with zero
    // time so the clock stays put. A thousand rounds bound the wait; a decode that never returns
    // ends in the assertion below.
    for (int i = 0; i < 1000 && images->pending() > 0; ++i) {
      {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, std::chrono::milliseconds(50), [&] { return runtime->hasPosted(); });
      }
      runtime->advance(rt::Micros{0});
    }
    ASSERT_EQ(images->pending(), 0u);
  }
  void answerIcons(const std::vector<uint32_t>& colours) {
    for (auto& r : http->requests)
      if (r.done) {
        // The number after the last slash picks the colour, modulo the list: with four colours,
        // icon 1 gets index 1 (0x4DB8FF), icon 2 index 2 (0x5FD35F) and icon 4 index 0.
        int id = std::stoi(r.url.substr(r.url.rfind('/') + 1));
        auto done = std::move(r.done);
        // Cleared explicitly, since a moved-from std::function has no guaranteed state and a later
        // round must not answer this request again.
        r.done = nullptr;
        done(rt::HttpResponse{200, iconPng(colours[size_t(id) % colours.size()]), ""});
      }
  }

  TempDir dir;
  std::unique_ptr<rt::Runtime> runtime;
  FakeHttp* http = nullptr;
  backend::SdlImageCodec* images = nullptr;
  // The poster uses the mutex and the condition. Members are destroyed in reverse order, these
  // before the runtime, which is why TearDown resets the runtime by hand.
  std::mutex mutex;
  std::condition_variable arrived;
  std::unique_ptr<backend::HeadlessHost> host;
  rt::EventDispatcher events;
  std::unique_ptr<crosspromo::MoreGamesApp> app;
};

TEST_F(PanelRenderTest, RowsShowDownloadedIconsAndTheirTitles) {
  const char* titles[] = {"Bubble Bath Party", "Muddy Puppy Wash", "Kitten Tidy Room", "Piggy Splash",
                          "Duckling Car Wash", "Bunny Garden",      "Sparkle Teeth",    "Tractor Rinse"};
  std::vector<nlohmann::json> games;
  for (int i = 0; i < 8; ++i) games.push_back(game(3, i + 1, "1", i % 3 == 0, titles[i]));
  app->newGamesListFromServer(list(games));
  // A few loads run at a time (a disk look first, then the download): answer rounds until every
  // icon came.
  auto allThere = [&] {
    for (const auto& key : app->viewList())
      if (!app->dicList().at(key)->icon_bmp) return false;
    return true;
  };
  // Twenty rounds bound the loop; an icon still absent then fails below with its key.
  for (int round = 0; round < 20 && !allThere(); ++round) {
    waitForPictures();
    runtime->advanceFrames(60);
    answerIcons({0xFFFF6FA8u, 0xFF4DB8FFu, 0xFF5FD35Fu, 0xFFFF9F2Eu});
    waitForPictures();
  }
  for (const auto& key : app->viewList()) ASSERT_TRUE(app->dicList().at(key)->icon_bmp) << key;

  auto holder = std::make_shared<rt::Clip>();
  runtime->stage().addChild(holder);
  app->show(*holder);
  runtime->advanceFrames(2);
  if (const char* out = std::getenv("SUDSY_SCREENSHOT_DIR")) host->screenshot(std::string(out) + "/more-games.png");
  std::string error;
  auto shot = host->capture(error);
  ASSERT_TRUE(shot) << error;
  // The first row's icon centre (left of its white dot) shows the icon's colour.
  rt::Clip& ico = app->view().rows()[0]->findClip("ico");
  rt::Rect r = ico.getBounds();
  EXPECT_EQ(pixelAt(shot.get(), int(r.x + r.width * 0.3), int(r.y + r.height * 0.5)), 0x4DB8FFu);
  rt::Clip& ico2 = app->view().rows()[1]->findClip("ico");
  rt::Rect r2 = ico2.getBounds();
  EXPECT_EQ(pixelAt(shot.get(), int(r2.x + r2.width * 0.3), int(r2.y + r2.height * 0.5)), 0x5FD35Fu);
}

// An icon the panel let go and read back from its file shows through the texture it had, made
// once; a newer icon of the game is shown as itself, and read back as itself too.
TEST_F(PanelRenderTest, AnIconReadBackFromItsFileReusesItsTextureAndANewerOneIsNeverTheOld) {
  std::vector<nlohmann::json> games;
  for (int i = 1; i <= 40; ++i) games.push_back(game(3, i));
  app->newGamesListFromServer(list(games));
  auto holder = std::make_shared<rt::Clip>();
  runtime->stage().addChild(holder);
  app->show(*holder);
  const std::vector<uint32_t> colours = {0xFFFF6FA8u, 0xFF4DB8FFu, 0xFF5FD35Fu, 0xFFFF9F2Eu};
  crosspromo::GameInfo& first = *app->dicList().at("3_1");
  // Answers and decodes are finished within every frame, so no download is left open from one
  // frame to the next.
  auto run = [&](int frames, const std::vector<uint32_t>& answer) {
    for (int f = 0; f < frames; ++f) {
      runtime->advanceFrames(1);
      answerIcons(answer);
      waitForPictures();
    }
  };
  // A frame passes between press, move and release so that the panel sees separate steps. Dragging
  // from 800 to 100 goes down the list, from 100 to 800 back up.
  auto drag = [&](double from, double to) {
    runtime->stage().pointerDown({640, from});
    runtime->advanceFrames(1);
    runtime->stage().pointerMove({640, to});
    runtime->advanceFrames(1);
    runtime->stage().pointerUp({640, to});
    run(40, colours);
  };
  // The colour the first row's icon shows, left of its white dot.
  auto firstRowColour = [&] {
    std::string error;
    auto shot = host->capture(error);
    EXPECT_TRUE(shot) << error;
    rt::Rect r = app->view().rows()[0]->findClip("ico").getBounds();
    return shot ? pixelAt(shot.get(), int(r.x + r.width * 0.3), int(r.y + r.height * 0.5)) : 0u;
  };
  auto uploads = [&] { return host->renderer().cache().stats().bitmapUploads; };
  auto toTheTop = [&] {
    for (int i = 0; i < 30 && app->view().glbTop() > 0; ++i) drag(100, 800);
    run(300, colours);
    ASSERT_EQ(app->view().glbTop(), 0);
    ASSERT_TRUE(first.icon_bmp) << "read back from the cache";
  };
  auto farDown = [&] {
    for (int i = 0; i < 30 && app->view().glbTop() < 20; ++i) drag(800, 100);
    ASSERT_GE(app->view().glbTop(), 20);
    ASSERT_FALSE(first.icon_bmp) << "far above the view, let go";
  };

  run(600, colours);
  ASSERT_TRUE(first.icon_bmp);
  EXPECT_EQ(firstRowColour(), 0x4DB8FFu);
  farDown();
  run(60, colours);  // the icon's first read from its file, after its download
  toTheTop();
  EXPECT_EQ(firstRowColour(), 0x4DB8FFu);
  // Taken after the first read from the file, whose own upload is therefore included. The total
  // must then stay still over a whole trip down and up, for the other rows too.
  const uint64_t made = uploads();
  farDown();
  toTheTop();
  EXPECT_EQ(firstRowColour(), 0x4DB8FFu);
  EXPECT_EQ(uploads(), made) << "read back again: the texture of the first read";
  if (const char* out = std::getenv("SUDSY_SCREENSHOT_DIR")) host->screenshot(std::string(out) + "/more-games-back.png");

  // The service lists a newer icon of the first game, in another colour.
  app->newGamesListFromServer(list([] {
    std::vector<nlohmann::json> g;
    for (int i = 1; i <= 40; ++i) g.push_back(game(3, i, i == 1 ? "2" : "1"));
    return g;
  }()));
  // With a single colour every id maps to index 0, so whatever is downloaded now is violet.
  run(600, {0xFF8A5CF6u});
  EXPECT_EQ(firstRowColour(), 0x8A5CF6u);
  // farDown and toTheTop check `first`, looked up before the list changed, so this part takes its
  // own reference and spells the drags out.
  crosspromo::GameInfo& renewed = *app->dicList().at("3_1");
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 30 && app->view().glbTop() < 20; ++i) drag(800, 100);
    ASSERT_FALSE(renewed.icon_bmp);
    for (int i = 0; i < 30 && app->view().glbTop() > 0; ++i) drag(100, 800);
    // Answers are back to the old colours here. A fresh download of icon 1 would show 0x4DB8FF, so
    // violet means the picture came from the stored newer file.
    run(300, colours);
    ASSERT_TRUE(renewed.icon_bmp);
    EXPECT_EQ(firstRowColour(), 0x8A5CF6u) << "pass " << pass;
  }
}

}  // namespace
}  // namespace paneltest
