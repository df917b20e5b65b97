/*
 * Runs the banner against a fake network and a clock the tests move by hand. The link's functions
 * are replaced by lambdas that record what the banner sends or feed it settings, while campaigns
 * are handed in directly as if the service had answered. The order matters: a campaign must be
 * waiting before a show, and the banner is built 100 ms after that show, which also requests the
 * campaign for the next one. Most tests therefore hand in a campaign, show and advance, and then
 * read the skin, the icon frames and the recorded reports. The last test covers the holder clip,
 * which works out a placement from its own size and asks for a banner.
 */
#include <gmock/gmock.h>

#include "PanelFixture.h"
#include "crosspromo/Banner.h"
#include "crosspromo/BannerHolder.h"
#include "runtime/Bitmap.h"

namespace paneltest {
namespace {

using ::testing::ElementsAre;

// The icon file and the store address are derived from the game id, so a request or a report can
// be traced back to its game.
nlohmann::json bannerGame(int campaign, int id, std::string name) {
  return {{"campaign_id", campaign}, {"game_id", id}, {"icon", "icon" + std::to_string(id) + ".png"},
          {"market_url", "https://store.test/app/" + std::to_string(id)}, {"name", name}};
}

// A negative total means the number of games given, so a test names a total only where it matters.
nlohmann::json campaign(const std::vector<nlohmann::json>& games, int total = -1) {
  return {{"total", total < 0 ? static_cast<int>(games.size()) : total}, {"games", games}};
}

// Holds the banner, the clip it is placed in and the records of what it sent. The lambdas capture
// `this`, so a test can change the version, the alignment or the background state after the banner
// exists and it is read at the next call.
class BannerTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // Only counted, not answered: a campaign arrives when the test calls campaignAnswer or
    // authAnswer.
    link.requestCampaign = [this] { ++campaignRequests; };
    link.sendImpression = [this](long long c, long long g) {
      impressions.push_back(std::to_string(c) + "_" + std::to_string(g));
    };
    link.sendImpressionLayout1 = [this](const nlohmann::json& c) { layout1Impressions.push_back(c); };
    link.sendClick = [this](std::string_view g, std::string_view u, long long c, long long m) {
      // Clicks, store openings and dispatched events go into one list, so a test can check their
      // order against each other.
      reports.push_back("click " + std::string(g) + " " + std::string(u) + " " + std::to_string(c) + " " +
                        std::to_string(m));
    };
    link.openStore = [this](std::string_view a) { reports.push_back("open " + std::string(a)); };
    link.dispatch = [this](std::string_view t) { reports.push_back(std::string(t)); };
    link.udid = [] { return std::string("dev-1"); };
    link.masterId = [] { return 77LL; };
    link.bannerVersion = [this] { return version; };
    link.bannerAlign = [this] { return align; };
    link.appDeactivated = [this] { return deactivated; };
    link.uploads = [](std::string_view f) { return "https://up.test/images/uploads/" + std::string(f); };
    banner = std::make_unique<crosspromo::Banner>(*runtime, link);
    holder = std::make_shared<rt::Clip>();
    holder->setName("leaveui");
    runtime->stage().addChild(holder);
  }
  void TearDown() override {
    // The banner was built on the runtime, so it is destroyed before the base fixture takes its
    // own parts down.
    banner.reset();
    PanelTest::TearDown();
  }
  crosspromo::BannerPlacement horizontal() {
    // An 800 x 270 banner at (230, 459) in the holder; the container inside it starts at (64, 12)
    // and measures 724 x 248, with thumbnails of 235.
    return {"horizontal", 230, 459, 800, 270, holder.get(), 64, 12, 724, 248, 235};
  }
  void answerPictures() {
    // Icons and backgrounds are both addressed under /uploads/. The callback is moved out and the
    // field cleared before the call, so a later round skips what was already answered.
    for (auto& r : http->requests)
      if (r.done && r.url.find("/uploads/") != std::string::npos) {
        auto done = std::move(r.done);
        r.done = nullptr;
        done(rt::HttpResponse{200, FakeImageCodec::picture(100, 100), ""});
      }
    settle();
  }
  // Needs a built carousel, as the text is read from its skin; layout 1 has no skin.
  std::string name() { return banner->skin()->findText("txt").text(); }
  rt::Clip& icoCont() { return banner->skin()->findClip("icoCont"); }
  // The frame shown in the icon holder, by game id, or "" for none.
  std::string shownIcon() {
    // The holder has other children too, such as the `osv` overlay, so the frame is found by its
    // type and not by its position.
    for (const auto& child : icoCont().children())
      if (auto* f = dynamic_cast<crosspromo::Frame1*>(child.get())) return f->game_id();
    return "";
  }
  void showAndBuild(const crosspromo::BannerPlacement& p) {
    banner->show(p);
    // 100 ms is the whole delay between a show and its build, so the banner is up, or known to be
    // absent, on return.
    runtime->advance(rt::Micros{100'000});
  }

  crosspromo::BannerLink link;
  std::unique_ptr<crosspromo::Banner> banner;
  rt::ClipPtr holder;
  int campaignRequests = 0;
  std::vector<std::string> impressions, reports;
  std::vector<nlohmann::json> layout1Impressions;
  // Version 2 builds the carousel skin and version 1 the three thumbnails on a background. The
  // alignment runs from -1 (left or top) over 0 (middle) to 1 (right or bottom).
  int version = 2, align = 0;
  bool deactivated = false;
};

TEST_F(BannerTest, EachShowBuildsTheCampaignFetchedBeforeAndFetchesTheNext) {
  banner->show(horizontal());
  runtime->advance(rt::Micros{99'000});
  EXPECT_EQ(campaignRequests, 0);
  runtime->advance(rt::Micros{1'000});
  EXPECT_EQ(campaignRequests, 1);
  EXPECT_EQ(banner->back(), nullptr) << "nothing arrived yet, so nothing is shown";

  // The authorisation answer brings a first campaign along in `banners`, which waits like one from
  // campaignAnswer until a newer one replaces it.
  nlohmann::json auth = {{"success", true}, {"image_h", "bg_h.png"}, {"image_v", "bg_v.png"},
                         {"banners", campaign({bannerGame(5, 1, "Bubble Bath"), bannerGame(5, 2, "Piggy Splash")})}};
  banner->authAnswer(auth);
  banner->campaignAnswer(campaign({bannerGame(6, 9, "Tractor Rinse")}));
  // Two frames from the authorisation's campaign plus one from its replacement make 3. The
  // replacement changes which games are built, not which frames were already made.
  EXPECT_EQ(banner->iconsNext().size(), 3u) << "frames of a replaced waiting campaign stay ahead";
  showAndBuild(horizontal());
  ASSERT_NE(banner->back(), nullptr);
  EXPECT_EQ(banner->back()->parent(), holder.get());
  EXPECT_EQ(name(), "TRACTOR RINSE") << "the newest waiting campaign, its name in capitals";
  EXPECT_EQ(campaignRequests, 2);
  EXPECT_FALSE(banner->campaignWaiting());

  showAndBuild(horizontal());  // nothing waited: the banner that was up is gone
  EXPECT_EQ(banner->back(), nullptr);
  EXPECT_EQ(campaignRequests, 3);
}

TEST_F(BannerTest, TwoShowsWithinTheDelayBuildOneBannerWhereTheLaterOnePutIt) {
  banner->campaignAnswer(campaign({bannerGame(5, 1, "A")}));
  banner->show(horizontal());
  runtime->advance(rt::Micros{50'000});
  auto later = horizontal();
  later.x = 10;
  later.y = 20;
  banner->show(later);
  runtime->advance(rt::Micros{200'000});
  ASSERT_NE(banner->back(), nullptr);
  EXPECT_EQ(banner->back()->x(), 10);
  EXPECT_EQ(banner->back()->y(), 20);
  EXPECT_EQ(holder->numChildren(), 1u);
  // Each show still sends its own campaign request; only the building is merged.
  EXPECT_EQ(campaignRequests, 2);
}

TEST_F(BannerTest, GamesStepEveryFiveSecondsAndAnArrowHoldsTheCarouselFiveMore) {
  banner->campaignAnswer(campaign({bannerGame(5, 1, "One"), bannerGame(5, 2, "Two"), bannerGame(5, 3, "Three")}));
  showAndBuild(horizontal());
  EXPECT_EQ(name(), "ONE");
  // Gives the number of frames until another name shows, or -1 after 999 frames, so a carousel
  // that stands still fails the test instead of hanging it.
  auto framesUntilChange = [&] {
    std::string was = name();
    for (int f = 1; f < 1000; ++f) {
      frames(1);
      if (name() != was) return f;
    }
    return -1;
  };
  int first = framesUntilChange();
  // 5 s at 30 frames a second by the frame clock: 151 ticks, the first in the frame of the build.
  EXPECT_EQ(first, 150);
  EXPECT_EQ(name(), "TWO");
  frames(60);  // 2 s into the next 5
  rt::Clip& right = banner->skin()->findClip("btnRight");
  rt::Point p = right.localToGlobal({0, 0});
  runtime->stage().pointerDown(p);
  runtime->stage().pointerUp(p);
  EXPECT_EQ(name(), "THREE") << "an arrow steps at once";
  EXPECT_DOUBLE_EQ(banner->pause(), 5);
  // 5 s of pause, then the 3 s that were left before the press.
  int next = framesUntilChange();
  // The press came after 60 of the 151 ticks, which leaves 91. They run on after the pause of 150
  // instead of starting again, with two frames of tolerance.
  EXPECT_NEAR(next, 150 + 91, 2);
  EXPECT_EQ(name(), "ONE") << "past the end it starts again";

  // 600 frames are 20 s at 30 a second, well past one step, so a running carousel would have moved
  // on meanwhile.
  deactivated = true;
  frames(600);
  EXPECT_EQ(name(), "ONE") << "in the background the carousel waits";
  deactivated = false;
  banner->skin()->setVisible(false);
  frames(600);
  EXPECT_EQ(name(), "ONE") << "hidden, it waits too";
}

TEST_F(BannerTest, EachGameIsReportedOncePerBuild) {
  banner->campaignAnswer(campaign({bannerGame(5, 1, "One"), bannerGame(5, 2, "Two")}));
  showAndBuild(horizontal());
  // Five full steps take two games round more than twice, yet the repeated showings add no
  // impression.
  frames(151 * 5);
  EXPECT_THAT(impressions, ElementsAre("5_1", "5_2"));
  answerPictures();  // a picture arriving refreshes the banner, and is no new impression
  EXPECT_EQ(impressions.size(), 2u);
  banner->campaignAnswer(campaign({bannerGame(5, 1, "One"), bannerGame(5, 2, "Two")}));
  showAndBuild(horizontal());
  // The second build has shown only its first game so far, hence one new entry and not two.
  EXPECT_THAT(impressions, ElementsAre("5_1", "5_2", "5_1")) << "a new build reports again";
}

// Ids and the total sent as text are read as the panel and the click read them, not as 0 (which
// reported every game as 0_0 and merged them into one impression).
TEST_F(BannerTest, IdsAndTotalSentAsTextAreReadAsIntegers) {
  // dump() turns the number 5 into the text "5", which is stored back as a JSON string.
  auto asText = [](nlohmann::json g) {
    g["campaign_id"] = g["campaign_id"].dump();
    g["game_id"] = g["game_id"].dump();
    return g;
  };
  nlohmann::json list = campaign({asText(bannerGame(5, 1, "One")), asText(bannerGame(5, 2, "Two"))});
  list["total"] = "2";
  banner->campaignAnswer(list);
  showAndBuild(horizontal());
  frames(151 * 5);
  EXPECT_THAT(impressions, ElementsAre("5_1", "5_2"));
  // Two frames show that the text total was read as 2; read as 0 it would leave no games to build.
  EXPECT_EQ(banner->icons().size(), 2u);
}

TEST_F(BannerTest, OnlyTheFirstThreeFramesCanShowAnIcon) {
  std::vector<nlohmann::json> five;
  for (int i = 1; i <= 5; ++i) five.push_back(bannerGame(5, i, "Game " + std::to_string(i)));
  banner->campaignAnswer(campaign(five));
  EXPECT_EQ(banner->iconsNext().size(), 3u) << "no frame, and no picture, for what cannot show";
  answerPictures();
  showAndBuild(horizontal());
  std::vector<std::string> names, icons;
  for (int i = 0; i < 5; ++i) {
    names.push_back(name());
    icons.push_back(shownIcon());
    // One step takes 151 frames, so each pass of the loop finds the next game. Games 4 and 5 still
    // show their names, with no icon beside them.
    frames(151);
  }
  EXPECT_THAT(names, ElementsAre("GAME 1", "GAME 2", "GAME 3", "GAME 4", "GAME 5"));
  EXPECT_THAT(icons, ElementsAre("1", "2", "3", "", ""));
  EXPECT_EQ(http->count("https://up.test/images/uploads/icon4.png"), 0);
  EXPECT_EQ(http->count("https://up.test/images/uploads/icon3.png"), 1);
}

TEST_F(BannerTest, APictureArrivingRedrawsTheGameOnShowWithoutTheOverlay) {
  banner->campaignAnswer(campaign({bannerGame(5, 1, "One")}));
  showAndBuild(horizontal());
  rt::Clip& osv = icoCont().findClip("osv");
  // Twenty frames are enough for the overlay started by the build to run out, so any playing seen
  // later would come from the refresh.
  frames(20);
  EXPECT_FALSE(osv.isPlaying());
  answerPictures();
  EXPECT_EQ(shownIcon(), "1");
  EXPECT_FALSE(osv.isPlaying()) << "a refresh plays no overlay";
  EXPECT_EQ(osv.currentFrame(), osv.totalFrames());
  rt::Clip& bee = banner->skin()->findClip("bee");
  EXPECT_TRUE(bee.isPlaying());
  EXPECT_LE(bee.currentFrame(), 2) << "the bee starts again";
  // The icon frame shows its picture at 140 x 140.
  auto& frame = *banner->icons().front();
  ASSERT_TRUE(frame.hasPicture());
  EXPECT_DOUBLE_EQ(frame.thumb().getChildAt(0).width(), 140);
}

TEST_F(BannerTest, TheSkinSitsWhereTheAlignmentSays) {
  struct Case {
    const char* type;
    int align;
    double x, y;  // expected skin position inside the banner, in the banner's units
  };
  // Horizontal: 248 x 1.15 = 285.2 high, scale 285.2 / 240; vertical: scale 248 / 290.
  const double hs = 248 * 1.15 / 240, vs = 248.0 / 290;
  const Case cases[] = {
      {"horizontal", -1, 145 * hs, 0}, {"horizontal", 0, 400, 0},       {"horizontal", 1, 800 - 145 * hs, 0},
      {"vertical", -1, 135, 0},        {"vertical", 0, 135, 400 - 120 * vs}, {"vertical", 1, 135, 800 - 240 * vs},
  };
  for (const auto& c : cases) {
    align = c.align;
    // Every build uses up the waiting campaign, so each case hands in its own; without one there
    // would be no skin to measure.
    banner->campaignAnswer(campaign({bannerGame(5, 1, "One")}));
    crosspromo::BannerPlacement p = std::string(c.type) == "vertical"
                                        ? crosspromo::BannerPlacement{"vertical", 0, 0, 270, 800, holder.get(), 12, 64, 248, 724, 235}
                                        : horizontal();
    showAndBuild(p);
    rt::Clip& skin = *banner->skin();
    EXPECT_NEAR(skin.x(), c.x, 1.5) << c.type << " " << c.align;
    EXPECT_NEAR(skin.y(), c.y, 1.5) << c.type << " " << c.align;
    EXPECT_DOUBLE_EQ(skin.scaleX(), skin.scaleY());
  }
}

TEST_F(BannerTest, ATapOnTheIconAnnouncesReportsAndOpensTheStore) {
  banner->campaignAnswer(campaign({bannerGame(5, 31, "One")}));
  // The pictures are answered before the show, so the frame already has its icon and gives bounds
  // that can be tapped.
  answerPictures();
  showAndBuild(horizontal());
  ASSERT_EQ(shownIcon(), "31");
  rt::Rect r = banner->icons().front()->getBounds();
  rt::Point p{r.x + r.width / 2, r.y + r.height / 2};
  runtime->stage().pointerDown(p);
  runtime->stage().pointerUp(p);
  // The order is part of the check: the announcement first, then the report with game, device,
  // campaign and master id, and the store page last.
  EXPECT_THAT(reports, ElementsAre("bannerClicked", "click 31 dev-1 5 77", "open https://store.test/app/31"));

  // With a gate before store pages, nothing goes out until the gate lets it.
  reports.clear();
  std::function<void()> held;
  // The gate receives the rest of the click as a callback and keeps it; calling it later releases
  // the three entries together.
  link.beforeStore = [&](std::function<void()> open) { held = std::move(open); };
  banner = std::make_unique<crosspromo::Banner>(*runtime, link);
  banner->campaignAnswer(campaign({bannerGame(5, 31, "One")}));
  answerPictures();
  showAndBuild(horizontal());
  r = banner->icons().front()->getBounds();
  runtime->stage().pointerDown({r.x + r.width / 2, r.y + r.height / 2});
  runtime->stage().pointerUp({r.x + r.width / 2, r.y + r.height / 2});
  EXPECT_TRUE(reports.empty());
  ASSERT_TRUE(held);
  held();
  EXPECT_EQ(reports.size(), 3u);
}

TEST_F(BannerTest, LayoutOneLaysThreeThumbnailsOnTheBackground) {
  version = 1;
  nlohmann::json auth = {{"success", true}, {"image_h", "bg_h.png"}, {"image_v", "bg_v.png"},
                         {"banners", campaign({bannerGame(5, 1, "A"), bannerGame(5, 2, "B")}, 2)}};
  banner->authAnswer(auth);
  answerPictures();
  EXPECT_TRUE(banner->background(true)->loader().picture());
  auto p = horizontal();
  // Without a given size the thumbnails take theirs from the container, as worked out below.
  p.thumbSize = 0;
  showAndBuild(p);
  ASSERT_NE(banner->back(), nullptr);
  EXPECT_EQ(banner->skin(), nullptr) << "layout 1 has no carousel skin";
  // This layout shows its games at once, so one impression with the whole campaign replaces the
  // one per game.
  ASSERT_EQ(layout1Impressions.size(), 1u);
  EXPECT_EQ(&banner->back()->getChildAt(0), banner->background(true));
  // (724 - 5) / 3 = 239.67, above the container's 248? no: kept; gap (724 - 3 x 239.67) / 4.
  const double ts = (724 - 5) / 3.0, gap = (724 - 3 * ts) / 4, step = ts + gap, start = (724 - 3 * step + gap) / 2;
  // In numbers: thumbnails of 239.67, a gap of 1.25 and a step of 240.92 put the first icon at
  // 1.25 and the second at 242.17. Both stand 4.17 below the container's top.
  auto& icons = banner->icons();
  ASSERT_EQ(icons.size(), 2u) << "a missing third frame is skipped";
  EXPECT_NEAR(icons[0]->x(), start, 1e-9);
  EXPECT_NEAR(icons[1]->x(), step + start, 1e-9);
  EXPECT_NEAR(icons[0]->y(), (248 - ts) / 2, 1e-9);
  EXPECT_NEAR(icons[1]->thumb().getChildAt(0).width(), ts, 1e-9);
  EXPECT_NEAR(banner->background(true)->width(), 800, 1e-9);
  EXPECT_NEAR(banner->background(true)->height(), 270, 1e-9);

  // The last build used up the campaign, so a new one is supplied; otherwise the missing banner
  // would prove nothing about the type.
  banner->authAnswer(auth);
  p.type = "diagonal";
  showAndBuild(p);
  EXPECT_EQ(banner->back() ? banner->back()->parent() : nullptr, nullptr) << "an unknown type shows no banner";
}

TEST_F(BannerTest, TheHolderAsksForABannerOfItsShapeAndTracesItsVisibility) {
  std::vector<crosspromo::BannerPlacement> asked;
  // The library's callbacks are static and stay set beyond this test unless they are cleared.
  crosspromo::Lumivex::setLibrary([&](const crosspromo::BannerPlacement& p) { asked.push_back(p); }, [] {});
  crosspromo::Lumivex::registerWith(runtime->library());
  auto placed = runtime->library().create("Lumivex");
  auto* lumivex = dynamic_cast<crosspromo::Lumivex*>(placed.get());
  ASSERT_NE(lumivex, nullptr);
  placed->setScaleX(0.5);  // 400 x 135 on the screen
  placed->setScaleY(0.5);
  auto screen = std::make_shared<rt::Clip>();
  screen->setName("endscreen");
  screen->addChild(placed);
  EXPECT_TRUE(asked.empty()) << "off the stage nothing is asked";
  runtime->stage().addChild(screen);
  ASSERT_EQ(asked.size(), 1u);
  const auto& p = asked[0];
  EXPECT_EQ(p.type, "horizontal");
  // The holder gives up its scale and asks for the size it had on screen instead, so the banner is
  // laid out in unscaled units and not shrunk twice.
  EXPECT_DOUBLE_EQ(placed->scaleX(), 1);
  EXPECT_DOUBLE_EQ(p.width, 400);
  EXPECT_DOUBLE_EQ(p.height, 135);
  EXPECT_DOUBLE_EQ(p.containerX, 32);   // 64 x 400/800
  EXPECT_DOUBLE_EQ(p.containerY, 6);    // 12 x 135/270
  EXPECT_DOUBLE_EQ(p.containerWidth, 362);
  EXPECT_DOUBLE_EQ(p.containerHeight, 124);
  EXPECT_DOUBLE_EQ(p.thumbSize, 117);   // 235 x 0.5, rounded down
  EXPECT_FALSE(placed->findClip("lumivex_btn").visible());
  EXPECT_EQ(crosspromo::Lumivex::getInstance(*screen), lumivex);
  lumivex->setVisible(false);
  EXPECT_FALSE(lumivex->visible());
  // The callback refers to the local `asked`, so it must be removed before that list goes out of
  // scope.
  crosspromo::Lumivex::setLibrary(nullptr, nullptr);
}

}  // namespace
}  // namespace paneltest
