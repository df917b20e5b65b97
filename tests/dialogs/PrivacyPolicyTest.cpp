/*
 * Runs the privacy policy window against a scripted HTTP client, a temporary storage directory and
 * fixed text metrics. Building the window sends the first request at once; a test then answers or
 * fails requests by hand, advances frames to bring on the retries, and reads the text view, the
 * cache file and the trace. The directory outlives a launch, so a second launch() in one test acts
 * as the next start of the game and finds what the earlier one cached. Later tests put the window
 * on the stage and drive it with pointer events to check scrolling, clipping, closing and links.
 */
#include "dialogs/PrivacyPolicy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "DialogFixture.h"
#include "dialogs/PolicyCache.h"
#include "localization/TranslateClass.h"
#include "runtime/HtmlText.h"
#include "runtime/Stage.h"
#include "runtime/Trace.h"

using dialogs::PrivacyPolicy;

namespace {

constexpr const char* kUrl = "https://policy.example/privacypolicy-apps.html";

class PrivacyPolicyTest : public ::testing::Test {
 protected:
  // The window goes before the runtime it was built on; launch() keeps the same order.
  void TearDown() override {
    window.reset();
    app.reset();
  }

  // A launch of the game: a new runtime on the same storage, and the window made hidden.
  void launch(double stageHeight = 768) {
    // Both are dropped before the new runtime is built. Assignment alone would construct the new
    // one while the old one still lived on the same storage directory.
    window.reset();
    app.reset();
    app = std::make_unique<dialogtest::DialogRuntime>(dir.path, stageHeight);
    window = PrivacyPolicy::INS(**app, {kUrl});
    // A plain pointer into the window's children, valid only until the window is released; each
    // launch has to fetch it again.
    txt = &window->findText("txt");
  }
  dialogtest::ScriptedHttp& http() { return *app->http; }
  void frames(int n) { (*app)->advanceFrames(n); }
  std::filesystem::path cacheFile() const { return dir.path / "app/qorn/privacy.ptx"; }
  // Gives nothing when there is no file, so a test can tell a missing cache from one that decodes
  // to some text.
  std::optional<std::string> cached() const {
    if (!std::filesystem::exists(cacheFile())) return std::nullopt;
    return dialogs::decodePolicyRecord(dialogtest::readFile(cacheFile()));
  }
  // Compares with the English constant, so it holds only while no translation is in use; the
  // language test asks the window itself instead.
  bool showsMessage() const { return !txt->isHtml() && txt->text() == PrivacyPolicy::TXT_PLEASE_CONNECT; }
  double thumbY() const { return window->find("btnScroll").y(); }
  void showOnStage() { window->show((*app)->stage()); }

  // Frames at which the window asks for the policy, over `n` frames (answering none).
  std::vector<uint64_t> requestFrames(int n) {
    // Steps one frame at a time so that each new request can be tied to the frame it was made in.
    // The results are the runtime's running frame numbers, not offsets from the call, and requests
    // made before the call are left out.
    std::vector<uint64_t> at;
    size_t seen = http().urls.size();
    for (int i = 0; i < n; ++i) {
      frames(1);
      while (seen < http().urls.size()) {
        at.push_back((*app)->frameCount());
        ++seen;
      }
    }
    return at;
  }

  // Members are destroyed in reverse order, so the runtime is gone before the metrics it lays text
  // out with and before the directory it stores into.
  dialogtest::TempDir dir;
  rt::FixedTextMetrics metrics;
  rt::ScopedTextMetrics scope{&metrics};
  std::unique_ptr<dialogtest::DialogRuntime> app;
  std::shared_ptr<PrivacyPolicy> window;
  rt::TextField* txt = nullptr;
};

TEST_F(PrivacyPolicyTest, FirstRunOnlineDownloadsCachesAndShowsThePolicy) {
  launch();
  EXPECT_TRUE(showsMessage());
  EXPECT_FALSE(window->onStage()) << "made hidden";
  // The request goes out while the window is being built, before any frame has run and before the
  // window is ever shown.
  ASSERT_EQ(http().urls, std::vector<std::string>{kUrl});

  http().answer(200, dialogtest::demoPolicy());
  ASSERT_TRUE(txt->isHtml());
  EXPECT_NE(rt::htmlToPlainText(txt->htmlText()).find("Sudsy Privacy Policy"), std::string::npos);
  EXPECT_EQ(txt->styleSheet(), "a { font-weight: bold; color: #00C26F; }");
  EXPECT_EQ(txt->y(), -340);
  EXPECT_EQ(thumbY(), -260);
  EXPECT_DOUBLE_EQ(txt->height(), txt->textHeight() + 100);
  // The lowest scroll position brings the end of the text up to 400. For a text 1000.5 high the
  // view is 1100.5 high, and the lowest y is 400 - 1100 = -700.
  EXPECT_EQ(window->txtYm(), 400 - static_cast<int>(std::floor(txt->textHeight() + 100)));
  // An empty optional never equals a string, so this also proves that the file was written.
  EXPECT_EQ(cached(), txt->htmlText()) << "the cache holds what the text view shows";
}

TEST_F(PrivacyPolicyTest, NextStartOfflineShowsTheCachedPolicyAtOnceAndDoesNotRetry) {
  launch();
  http().answer(200, dialogtest::demoPolicy());
  const std::string shown = txt->htmlText();

  launch();
  EXPECT_TRUE(txt->isHtml());
  EXPECT_EQ(txt->htmlText(), shown);
  rt::TraceCapture trace;
  // Fails the download that the second launch started; the first launch's runtime and its requests
  // are already gone.
  http().fail();
  EXPECT_TRUE(trace.contains("[errorPrivacyLoad]:[GET https://policy.example/privacypolicy-apps.html"));
  EXPECT_EQ(txt->htmlText(), shown) << "a failed download changes nothing";
  // 1440 frames cover the whole span of five retries (1200 frames), so none can be hiding later.
  EXPECT_EQ(requestFrames(240 * 6), std::vector<uint64_t>{});
}

TEST_F(PrivacyPolicyTest, OfflineWithoutCacheRetriesFiveTimes240FramesApartThenALateAnswerShowsThePolicy) {
  launch();
  http().fail();
  EXPECT_TRUE(showsMessage());
  EXPECT_EQ(txt->defaultTextFormat().size, 35);
  EXPECT_EQ(txt->y(), 0);
  std::vector<uint64_t> at;
  // Each round ends on the very frame its retry is sent, and the retry is failed there before the
  // next round. Four rounds give 240, 480, 720 and 960; the fifth retry is left unanswered for the
  // late answer below.
  for (int retry = 0; retry < 4; ++retry) {
    auto more = requestFrames(240);
    at.insert(at.end(), more.begin(), more.end());
    if (http().pending()) http().fail();
  }
  EXPECT_EQ(at, (std::vector<uint64_t>{240, 480, 720, 960}));
  EXPECT_EQ(requestFrames(240), std::vector<uint64_t>{1200});
  EXPECT_FALSE(std::filesystem::exists(cacheFile()));

  http().answer(200, dialogtest::demoPolicy());
  EXPECT_TRUE(txt->isHtml());
  EXPECT_EQ(txt->defaultTextFormat().size, 25) << "the policy in the art's size, not the message's";
  EXPECT_TRUE(cached().has_value());
  // Counts the retries only: the download made at launch is not among the five.
  EXPECT_EQ(window->callCount(), 5);
  EXPECT_EQ(requestFrames(240 * 3), std::vector<uint64_t>{});
}

// The retries do not wait for the download before them: several may be under way, and each
// answer updates the text in its turn, the last one deciding what shows.
TEST_F(PrivacyPolicyTest, DownloadsInFlightTogetherEachUpdateTheTextInTurn) {
  launch();
  // Nothing is answered for 480 frames, which leaves the launch's download and both retries open
  // at once.
  EXPECT_EQ(requestFrames(480), (std::vector<uint64_t>{240, 480}));
  ASSERT_EQ(http().pending(), 3u) << "the first download and two retries, none answered";
  http().answer(200, dialogtest::demoPolicy());
  EXPECT_TRUE(txt->isHtml());
  http().answer(200, "<p>short error page</p>");
  EXPECT_TRUE(showsMessage()) << "a later short answer replaces the policy with the message";
  http().answer(200, dialogtest::demoPolicy());
  EXPECT_TRUE(txt->isHtml());
  EXPECT_TRUE(cached().has_value());
  EXPECT_EQ(http().pending(), 0u);
}

TEST_F(PrivacyPolicyTest, AfterFiveRetriesTheMessageStaysUntilTheNextStart) {
  launch();
  http().fail();
  for (int i = 0; i < 5; ++i) {
    requestFrames(240);
    http().fail();
  }
  EXPECT_EQ(requestFrames(240 * 4), std::vector<uint64_t>{});
  EXPECT_TRUE(showsMessage());
  // One download at launch plus five retries; the 960 further frames above added none.
  EXPECT_EQ(http().urls.size(), 6u);
}

TEST_F(PrivacyPolicyTest, AShortBodyReplacesAShownPolicyWithTheMessageInViewAndRetriesResume) {
  launch();
  http().answer(200, dialogtest::demoPolicy());
  launch();  // the cached policy is shown; the download now gets an error page
  ASSERT_TRUE(txt->isHtml());
  // Makes sure the policy really scrolls, so that the zeros checked after the short answer are a
  // change and not the values it had already.
  ASSERT_LT(window->txtYm(), -340);
  // The status is a success, so only the body's length can turn this page away.
  http().answer(200, "<html><body>Service unavailable</body></html>");
  EXPECT_TRUE(showsMessage());
  EXPECT_EQ(txt->y(), 0) << "the message is placed in view, not at the old policy's lowest scroll";
  EXPECT_EQ(window->txtYm(), 0);
  // No frame has run in this launch yet, so the first retry falls on frame 240.
  EXPECT_EQ(requestFrames(240), std::vector<uint64_t>{240});
}

TEST_F(PrivacyPolicyTest, AnAnswerThatIsNoSuccessIsADownloadError) {
  launch();
  rt::TraceCapture trace;
  // The body is a good policy, which leaves the status as the only reason to refuse it.
  http().answer(404, dialogtest::demoPolicy());
  EXPECT_TRUE(showsMessage());
  EXPECT_TRUE(trace.contains("status=404"));
  EXPECT_FALSE(std::filesystem::exists(cacheFile()));
}

TEST_F(PrivacyPolicyTest, APolicyLongerThanARecordIsShownInFullAndNotCached) {
  launch();
  // Leaves an older copy in the cache, so the missing file at the end shows that the long policy
  // removed it.
  http().answer(200, dialogtest::demoPolicy());
  ASSERT_TRUE(cached().has_value());
  launch();
  // Two bytes a letter: longer than a record holds, within the characters the view lays out.
  std::string big = "<h1>Policy</h1>";
  while (big.size() < 70'000) big += "<p>Мы не храним о вас ничего, что не нужно для игры.</p>";
  rt::TraceCapture trace;
  http().answer(200, big);
  ASSERT_TRUE(txt->isHtml());
  EXPECT_GT(txt->htmlText().size(), rt::RecordWriter::kMaxUTFBytes);
  EXPECT_NE(txt->htmlText().rfind("для игры.</p>"), std::string::npos) << "shown to its end";
  EXPECT_FALSE(std::filesystem::exists(cacheFile())) << "neither cut into a record nor the older copy kept";
  EXPECT_TRUE(trace.contains("not cached"));
}

TEST_F(PrivacyPolicyTest, DamagedOrShortCachesAreIgnoredAndDownloadedAgain) {
  // Writes text in the form the cache file uses, so each damaged case differs from a good record
  // in one respect only.
  auto record = [](const std::string& text) {
    rt::RecordWriter w;
    w.writeUTF(text);
    return w.bytes();
  };
  const std::string page = dialogtest::demoPolicy();
  // The first record promises more bytes than follow, the second ends in bytes that never occur in
  // UTF-8, and the third is well formed but holds too little text.
  const std::string damaged[] = {
      record(page).substr(0, 2000),             // truncated
      record(std::string(page) + "\xFF\xFE"),   // not UTF-8
      record(page.substr(0, 2999)),             // shorter than a policy
  };
  for (const auto& bytes : damaged) {
    // Also overwrites the good copy that the previous round's answer stored, so every round starts
    // from a damaged file.
    dialogtest::writeFile(cacheFile(), bytes);
    launch();
    EXPECT_TRUE(showsMessage());
    ASSERT_EQ(http().pending(), 1u);
    http().answer(200, page);
    EXPECT_TRUE(txt->isHtml());
    EXPECT_EQ(cached(), txt->htmlText());
  }
}

TEST_F(PrivacyPolicyTest, AHostilePageIsRefusedOrDefusedAndTheGameGoesOn) {
  launch();
  std::string nested = dialogtest::demoPolicy();
  // The elements are never closed, so each one lies inside the one before, 100,000 deep. Such a
  // page is refused whole, although it begins with a good policy.
  for (int i = 0; i < 100'000; ++i) nested += "<div>";
  rt::TraceCapture trace;
  http().answer(200, nested);
  EXPECT_TRUE(showsMessage());
  EXPECT_TRUE(trace.contains("[errorPrivacyLoad]:policy refused: page nests elements"));
  EXPECT_FALSE(std::filesystem::exists(cacheFile()));

  // Runs up to the first retry, which gives the next answer a request to belong to.
  requestFrames(240);
  std::string scripted = "<script>alert('x')</script><style>body{}</style><iframe src=https://e.example>i</iframe>" +
                         dialogtest::demoPolicy() + "<p><b>unclosed <i>tags <a href=javascript:x>link";
  http().answer(200, scripted);
  ASSERT_TRUE(txt->isHtml());
  std::string plain = rt::htmlToPlainText(txt->htmlText());
  EXPECT_EQ(plain.find("alert"), std::string::npos);
  EXPECT_EQ(txt->htmlText().find("javascript"), std::string::npos);
  // Unclosed tags lose none of their text, and the link keeps its words though its address is
  // dropped.
  EXPECT_NE(plain.find("unclosed tags link"), std::string::npos);
}

TEST_F(PrivacyPolicyTest, DraggingScrollsBetweenTheTopAndTheLowestPositionWithTheThumbFollowing) {
  launch();
  http().answer(200, dialogtest::demoPolicy());
  showOnStage();
  auto& stage = (*app)->stage();
  const int top = window->txtYs(), lowest = window->txtYm();
  ASSERT_EQ(top, -340);

  stage.pointerDown({640, 400});
  EXPECT_TRUE(window->dragging());
  stage.pointerMove({640, 500});
  frames(1);
  EXPECT_EQ(txt->y(), top) << "dragging down past the top stops there";
  EXPECT_EQ(thumbY(), -260);

  stage.pointerMove({640, 300});
  frames(1);
  // The text moves by 200, the travel from 500 to 300, though the pointer is only 100 above where
  // it was pressed: the overshoot at the top is not owed back.
  EXPECT_EQ(txt->y(), top - 200);
  // The thumb covers 555 units, from -260 to 295, in proportion to the text. With a lowest
  // position of -1340 the text would be 200 of 1000 down, and the thumb at -260 + 111 = -149.
  EXPECT_NEAR(thumbY(), -260 + 555.0 * -200 / (lowest - top), 1e-9);

  // Drags some 20,000 units upwards, far enough to run into the lower stop.
  for (int y = 300; y > -20000; y -= 500) {
    stage.pointerMove({640, static_cast<double>(y)});
    frames(1);
  }
  EXPECT_EQ(txt->y(), lowest);
  EXPECT_EQ(thumbY(), 295);

  stage.pointerUp({640, 0});
  EXPECT_FALSE(window->dragging());
  stage.pointerMove({640, 700});
  frames(1);
  EXPECT_EQ(txt->y(), lowest) << "a pointer-up anywhere ends the drag";
}

// At the top and at the lowest place, the text is drawn only inside the window's panel (-384 to
// 384 about its middle): on a screen taller than the window nothing shows past its edges.
TEST_F(PrivacyPolicyTest, TheTextIsDrawnOnlyInsideTheWindowWhereverItScrolls) {
  launch();
  http().answer(200, dialogtest::demoPolicy());
  showOnStage();
  auto& stage = (*app)->stage();
  auto insideWindow = [&] {
    ASSERT_TRUE(txt->clipRect());
    // The clip is in the text's own coordinates, so it has to move against the scroll: at y -340
    // it starts at -44, at y -1000 it would start at 616.
    EXPECT_EQ(txt->y() + txt->clipRect()->y, -384);
    EXPECT_EQ(txt->clipRect()->height, 768);
    EXPECT_LE(txt->clipRect()->x, 0);
    EXPECT_GE(txt->clipRect()->right(), txt->width());
  };
  ASSERT_EQ(txt->y(), window->txtYs());
  insideWindow();
  stage.pointerDown({640, 400});
  for (int y = 300; y > -20000; y -= 500) {
    stage.pointerMove({640, static_cast<double>(y)});
    frames(1);
  }
  stage.pointerUp({640, 0});
  ASSERT_EQ(txt->y(), window->txtYm());
  insideWindow();
}

TEST_F(PrivacyPolicyTest, APressOnTheCloseButtonHidesTheWindowWithoutADrag) {
  launch();
  showOnStage();
  auto& stage = (*app)->stage();
  rt::Rect close = window->find("btnClose").getBounds();
  // There is no pointer-up: the press alone closes the window, and it must not start a drag on the
  // way.
  stage.pointerDown({close.x + close.width / 2, close.y + close.height / 2});
  EXPECT_FALSE(window->onStage());
  EXPECT_FALSE(window->dragging());
  showOnStage();
  EXPECT_TRUE(window->onStage()) << "shown again any number of times";
}

TEST_F(PrivacyPolicyTest, ThePressesOnTheWindowDoNotReachWhatLiesBelow) {
  launch();
  auto below = std::make_shared<rt::Clip>();
  (*app)->stage().addChild(below);
  // The listener sits on the stage itself, so a press that travelled up out of the window would be
  // counted.
  int presses = 0;
  (*app)->stage().addEventListener(rt::MouseEvent::MOUSE_DOWN, "count", [&](rt::Event&) { ++presses; });
  showOnStage();
  (*app)->stage().pointerDown({300, 300});
  EXPECT_EQ(presses, 0);
}

TEST_F(PrivacyPolicyTest, TheWindowIsCentredAndScaledToTheStageHeight) {
  for (double height : {768.0, 1536.0, 384.0}) {
    launch(height);
    showOnStage();
    // The stage keeps the 1280 by 768 proportions. At height 1536 it is 2560 wide, which puts the
    // window at (1280, 768) with scale 2.
    EXPECT_EQ(window->x(), height * 1280 / 768 / 2);
    EXPECT_EQ(window->y(), height / 2);
    EXPECT_EQ(window->scaleX(), height / 768);
    EXPECT_EQ(window->scaleY(), height / 768);
    auto& stage = (*app)->stage();
    EXPECT_EQ(&stage.getChildAt(stage.numChildren() - 1), window.get()) << "on top of the stage";
  }
}

TEST_F(PrivacyPolicyTest, ATapOnAnHttpsLinkOpensItADragOrPlainTextDoesNot) {
  launch();
  std::string page = "<p>Read <a href=\"https://terms.example/terms\">the terms</a> or "
                     "<a href=\"http://plain.example/\">this</a> here.</p>" +
                     dialogtest::demoPolicy();
  http().answer(200, page);
  showOnStage();
  auto& stage = (*app)->stage();
  const double size = txt->defaultTextFormat().size;
  // Fixed metrics: each character 0.6 × size wide, each line 1.2 × size high.
  auto at = [&](int column) {
    // Gives the middle of a character on the first line. At size 25 a cell is 15 by 30, so column
    // 8, the space inside "the terms", lies 127.5 right of the gutter and 15 below it.
    return txt->localToGlobal({rt::TextField::kGutter + (column + 0.5) * 0.6 * size,
                               rt::TextField::kGutter + 0.5 * 1.2 * size});
  };
  auto tap = [&](rt::Point p, rt::Point release) {
    stage.pointerDown(p);
    stage.pointerMove(release);
    stage.pointerUp(release);
  };
  EXPECT_NE(txt->htmlText().find("<a href=\"\">this</a>"), std::string::npos)
      << "a link that may not be opened keeps the links' look: " << txt->htmlText();
  tap(at(2), at(2));  // "Read"
  tap(at(20), at(20));  // "this": its address is not https
  rt::Point link = at(8);  // "the terms"
  // Pressed on the link but released 40 lower, which makes it a drag.
  tap(link, {link.x, link.y + 40});
  EXPECT_EQ(app->urls->opened(), std::vector<std::string>{}) << "plain text, an http address and a drag open nothing";
  tap(link, link);
  EXPECT_EQ(app->urls->opened(), std::vector<std::string>{"https://terms.example/terms"});

  // Behind the runtime's gate the link waits for it, and a gate left unpassed opens nothing.
  std::function<void()> passed;
  (*app)->setUrlGate([&](std::function<void()> p) { passed = std::move(p); });
  // Forgets the address opened above, so the next checks see only what happens behind the gate.
  app->urls->clear();
  tap(link, link);
  EXPECT_TRUE(app->urls->opened().empty());
  // Stops the test if the gate was never asked; calling an empty std::function would throw.
  ASSERT_TRUE(passed);
  passed();
  EXPECT_EQ(app->urls->opened(), std::vector<std::string>{"https://terms.example/terms"});
  (*app)->setUrlGate(nullptr);
}

// The message is a key of the game's files: in the player's language, rewritten when the window
// opens after a pick, English only without an engine (every test above) or a text.
TEST_F(PrivacyPolicyTest, ThePleaseConnectMessageIsInThePlayersLanguageAndFollowsAPick) {
  using localization::TranslateClass;
  // launch() is not used here: the language has to be stored before the translation engine is
  // created, and the engine has to exist before the window asks for its message.
  app = std::make_unique<dialogtest::DialogRuntime>(dir.path);
  (*app)->records().get("localization").set("loc", "DE");
  auto loc = TranslateClass::create(**app);
  window = PrivacyPolicy::INS(**app, {kUrl});
  txt = &window->findText("txt");
  http().fail();
  EXPECT_TRUE(window->showsMessage());
  EXPECT_EQ(txt->text(), "Keine Internetverbindung. Bitte verbinde dich mit dem Internet, um unsere "
                         "Datenschutzerklärung zu lesen.");
  const rt::TextAlign leftToRight = txt->defaultTextFormat().align;
  EXPECT_NE(leftToRight, rt::TextAlign::Right);
  for (const auto& l : loc->languages())
    if (l->short_ == "AR") loc->changeLang(*l);
  // The language changed while the window was hidden; showing it is what rewrites the message and
  // its alignment.
  showOnStage();
  EXPECT_EQ(txt->text(), loc->getTxt(TranslateClass::IDS_TR_PRIVACY_CONNECT));
  EXPECT_NE(txt->text().find("الإنترنت"), std::string::npos);
  EXPECT_EQ(txt->defaultTextFormat().align, rt::TextAlign::Right) << "Arabic lines start at the right";
  // The translated message keeps the retries going.
  EXPECT_EQ(requestFrames(240), std::vector<uint64_t>{240});
  // The window is released before the engine, and both before TearDown drops the runtime they were
  // made on.
  window->hide();
  window.reset();
  loc.reset();
}

TEST(PrivacyPolicyUrls, OnlyHttpsOrTheLoopbackOverHttpIsDownloaded) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The scheme is matched in any letter case and a port is allowed. The loopback host has to match
  // as a whole: "127.0.0.1.evil.example" only begins like it and is another host. An address
  // without a host is refused too.
  const Case cases[] = {
      {"https://www.lumivex.example/privacypolicy-apps.html", true},
      {"HTTPS://host.example/p", true},
      {"http://127.0.0.1:8080/privacy-policy.html", true},
      {"http://localhost/p", true},
      {"http://[::1]:9/p", true},
      {"http://www.lumivex.example/privacypolicy-apps.html", false},
      {"http://127.0.0.1.evil.example/p", false},
      {"http://localhost.evil.example/p", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PrivacyPolicy::allowedUrl(c.url), c.allowed) << c.url;
}

TEST_F(PrivacyPolicyTest, APlainHttpAddressElsewhereIsNotRequested) {
  // launch() always passes kUrl, so this test builds the runtime and the window itself to give
  // another address.
  window.reset();
  app = std::make_unique<dialogtest::DialogRuntime>(dir.path);
  rt::TraceCapture trace;
  window = PrivacyPolicy::INS(**app, {"http://www.lumivex.example/privacypolicy-apps.html"});
  // The refusal comes before the HTTP client is reached, so not even a failed request is recorded.
  EXPECT_TRUE(http().urls.empty());
  EXPECT_TRUE(trace.contains("[errorPrivacyLoad]:refused http://www.lumivex.example"));
}

}  // namespace
