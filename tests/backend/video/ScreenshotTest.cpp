#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "BackendTestSupport.h"

namespace backend {
namespace {

using test::clipWith;
using Prim = rt::VectorPrimitive;

const rt::Color kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 160, 0, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255}, kPurple{128, 0, 128, 255};

std::shared_ptr<const rt::VectorArt> art(std::vector<Prim> items) {
  return std::make_shared<const rt::VectorArt>(std::move(items));
}

Prim rect(rt::Rect box, rt::Color c, double radius = 0) {
  Prim p;
  p.kind = Prim::Kind::Rect;
  p.box = box;
  p.cornerRadius = radius;
  p.fill = rt::Paint::solid(c);
  return p;
}

// The clip is handed back so that the caller can go on to scale or turn it. At the default
// position the art's own coordinates are stage coordinates.
rt::ClipPtr add(rt::Clip& parent, rt::ClipPtr c, double x = 0, double y = 0) {
  c->setX(x);
  c->setY(y);
  parent.addChild(c);
  return c;
}

// A small scene of everything the compositor does; each probe names the colour expected at
// one stage point, worked out from the geometry below.
void buildScene(rt::Stage& stage) {
  add(stage, clipWith("box", art({rect({100, 100, 200, 100}, kBlue)})));
  add(stage, clipWith("rounded", art({rect({350, 100, 200, 100}, kRed, 40)})));
  Prim ellipse = rect({600, 100, 200, 100}, kGreen);
  ellipse.kind = Prim::Kind::Ellipse;
  add(stage, clipWith("ellipse", art({ellipse})));

  auto faded = add(stage, clipWith("faded", art({rect({100, 300, 200, 100}, {0, 0, 128, 255})})));
  // Over the white stage 0 becomes 127.5 and 128 becomes 191.5, hence the probe's (128,128,191).
  faded->setAlpha(0.5);
  auto outer = add(stage, clipWith("outer", nullptr));
  outer->setAlpha(0.5);
  auto inner = add(*outer, clipWith("inner", art({rect({350, 300, 200, 100}, {128, 0, 0, 255})})));
  // Alphas multiply down the tree: 0.25 of 128 plus 0.75 of 255 is 223, and the other two channels
  // come to 191.
  inner->setAlpha(0.5);
  Prim half = rect({600, 300, 200, 100}, kRed);
  half.opacity = 0.5;
  add(stage, clipWith("halfOpaque", art({half})));

  // Mirrored: red on the left of its own space shows on the right.
  auto mirror = add(stage, clipWith("mirror", art({rect({0, 0, 50, 100}, kRed), rect({50, 0, 50, 100}, kBlue)})), 1000,
                    300);
  // Art x 0 to 50 lands on stage x 1000 down to 950, so red is probed at 975 and blue at 925.
  mirror->setScaleX(-1);
  // Turned a quarter clockwise: its x axis points down the stage, its y axis to the left.
  auto turned = add(stage, clipWith("turned", art({rect({0, 0, 100, 20}, kRed), rect({0, 20, 100, 20}, kBlue)})),
                    1100, 500);
  // Art y 0 to 20 covers stage x 1100 down to 1080, and 20 to 40 goes on to 1060; the long side
  // spans y 500 to 600.
  turned->setRotation(90);
  // Mirrored, then turned: its x axis points up the stage, its y axis to the left.
  auto turnedMirror = add(stage, clipWith("turnedMirror", art({rect({0, 0, 100, 20}, kRed), rect({0, 20, 100, 20}, kBlue)})),
                          1200, 300);
  turnedMirror->setScaleX(-1);
  // The long side runs from y 300 up to 200, so the probes at y 250 would find only white if the
  // mirroring were lost.
  turnedMirror->setRotation(90);
  // A turned child of a stretched parent is skewed: the square becomes a wide diamond.
  auto stretched = add(stage, clipWith("stretched", nullptr), 1150, 150);
  stretched->setScaleX(2);
  auto diamond = add(*stretched, clipWith("diamond", art({rect({-10, -10, 20, 20}, kGreen)})));
  // Half the diagonal is 14.1, doubled across to 28.3: the tips reach x 1178 and y 164, so x 1174
  // is inside and y 166 is outside.
  diamond->setRotation(45);

  Prim gradient = rect({100, 500, 256, 50}, kBlack);
  gradient.fill.kind = rt::Paint::Kind::Linear;
  // One grey level per pixel: x 228 is 128 of 256 along, which gives 128.
  gradient.fill.x0 = 100;
  gradient.fill.x1 = 356;
  gradient.fill.stops = {{0, kBlack}, {1, kWhite}};
  add(stage, clipWith("gradient", art({gradient})));

  Prim triangle;
  triangle.kind = Prim::Kind::Path;
  triangle.fill = rt::Paint::solid(kPurple);
  // The curve's control point (475,550) is the midpoint of its two ends, so that side is straight
  // and the shape is a true triangle.
  triangle.path = {{rt::PathCommand::Op::MoveTo, {400, 500}},
                   {rt::PathCommand::Op::LineTo, {500, 500}},
                   {rt::PathCommand::Op::QuadTo, {475, 550, 450, 600}},
                   {rt::PathCommand::Op::Close}};
  add(stage, clipWith("triangle", art({triangle})));

  Prim frame;
  frame.kind = Prim::Kind::Rect;
  frame.box = {600, 500, 200, 100};
  frame.stroke = rt::Paint::solid(kBlack);
  frame.strokeWidth = 10;
  add(stage, clipWith("frame", art({frame})));

  // Sixteen wide letters at size 30 cannot fit in 100 pixels, so the text has to meet the right
  // edge and the clipping check has something to find.
  auto label = test::textField("label", "MMMMMMMMMMMMMMMM", 30, 100, 40);
  label->setX(800);
  label->setY(650);
  stage.addChild(label);
}

struct Probe {
  int x, y;
  rt::Color expected;
  const char* what;
};

const Probe kProbes[] = {
    {200, 150, kBlue, "box"},
    {90, 150, kWhite, "left of the box"},
    {450, 150, kRed, "rounded box"},
    {353, 103, kWhite, "outside the rounded corner"},
    {700, 150, kGreen, "ellipse"},
    {606, 106, kWhite, "outside the ellipse"},
    {200, 350, {128, 128, 191, 255}, "dark blue at alpha 0.5"},
    {450, 350, {223, 191, 191, 255}, "dark red at alpha 0.5 x 0.5"},
    {700, 350, {255, 128, 128, 255}, "red primitive at opacity 0.5"},
    {975, 350, kRed, "mirrored: red on the right"},
    {925, 350, kBlue, "mirrored: blue on the left"},
    {1090, 550, kRed, "turned: red first"},
    {1070, 550, kBlue, "turned: blue to its left"},
    {1110, 550, kWhite, "right of the turned clip"},
    {1190, 250, kRed, "turned mirror: red first"},
    {1170, 250, kBlue, "turned mirror: blue to its left"},
    {1210, 250, kWhite, "right of the turned mirror"},
    {1150, 150, kGreen, "diamond centre"},
    {1174, 150, kGreen, "diamond stretched tip"},
    {1150, 166, kWhite, "above the diamond's short tip"},
    {228, 525, {128, 128, 128, 255}, "middle of the gradient"},
    {450, 530, kPurple, "triangle"},
    {405, 590, kWhite, "outside the triangle"},
    {600, 550, kBlack, "stroke"},
    {700, 550, kWhite, "inside the unfilled frame"},
};

// Reads one pixel of a 32-bit ARGB8888 surface, which is why the loaded PNG is converted first.
// Rows are pitch bytes apart, which may be more than width times 4, and x and y are not checked
// against the size.
rt::Color pixel(SDL_Surface* s, int x, int y) {
  auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
  uint32_t p = reinterpret_cast<uint32_t*>(row)[x];
  return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)};
}

// Compares channel by channel and leaves alpha out.
bool near(rt::Color a, rt::Color b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string str(rt::Color c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// The same scene through SDL's OpenGL renderer (premultiplied blending) and its software
// fallback (straight alpha), in a window of another size: the PNG is at stage resolution.
class Screenshot : public test::HeadlessTest, public testing::WithParamInterface<const char*> {
 protected:
  Screenshot() {
    // The old host goes first, and the variable is set before the new one is made, because SDL
    // reads it when it creates a renderer. The window is half the stage's size each way.
    host.reset();
    setenv("SDL_RENDER_DRIVER", GetParam(), 1);
    host = std::make_unique<HeadlessHost>(runtime, test::sharedMetrics(), 640, 384);
  }
  ~Screenshot() override {
    host.reset();
    unsetenv("SDL_RENDER_DRIVER");
  }
};

TEST_P(Screenshot, MatchesTheSceneAtProbePoints) {
  ASSERT_EQ(host->window().rendererName(), GetParam());
  EXPECT_EQ(renderer().premultiplied(), std::string(GetParam()) == "opengl");
  buildScene(stage());
  auto path = std::filesystem::temp_directory_path() / (std::string("sudsy-video-shot-") + GetParam() + ".png");
  ASSERT_EQ(host->screenshot(path.string()), "");
  SdlSurfacePtr loaded(IMG_Load(path.string().c_str()));
  ASSERT_TRUE(loaded) << IMG_GetError();
  SdlSurfacePtr shot(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  ASSERT_EQ(shot->w, 1280);
  ASSERT_EQ(shot->h, 768);
  for (const auto& p : kProbes) {
    rt::Color got = pixel(shot.get(), p.x, p.y);
    EXPECT_TRUE(near(got, p.expected, 6)) << p.what << " at " << p.x << "," << p.y << ": " << str(got) << " not "
                                          << str(p.expected);
  }
  // The label's text is drawn inside its box and clipped at its right edge.
  int dark = 0, outside = 0;
  for (int y = 650; y < 690; ++y) {
    for (int x = 800; x < 900; ++x) dark += pixel(shot.get(), x, y).r < 100;
    // Columns 900 to 904 are left out as slack for soft edges; beyond them a single pixel that is
    // not nearly white fails the test.
    for (int x = 905; x < 1000; ++x) outside += pixel(shot.get(), x, y).r < 250;
  }
  EXPECT_GT(dark, 200);
  EXPECT_EQ(outside, 0);
  std::filesystem::remove(path);
}

// A full disk used to leave an empty file behind a run that reported success.
TEST_P(Screenshot, AFileThatCannotBeWrittenIsAnError) {
  buildScene(stage());
  const struct {
    const char* path;
    const char* error;
  } cases[] = {
      {"/dev/full", "cannot write /dev/full: No space left on device"},
      {"/nonexistent-folder/shot.png", "cannot write /nonexistent-folder/shot.png: No such file or directory"},
      {"/tmp", "cannot write /tmp: Is a directory"},
  };
  // The first path opens and fails only on writing, while the others cannot be opened for writing
  // at all. The whole message is compared, including the system's own text.
  for (const auto& c : cases) EXPECT_EQ(host->screenshot(c.path), c.error);
}

INSTANTIATE_TEST_SUITE_P(Renderers, Screenshot, testing::Values("opengl", "software"));

// A 4:3 window with the stage kept in proportion: the screenshot is what that screen shows at
// the stage's resolution, the stage whole in the middle and the stage space above and below it
// (drawn there by the scene) in the bands; stretched, the same window shows the stage alone.
class ShapedScreenshot : public test::HeadlessTest {
 protected:
  ShapedScreenshot() : test::HeadlessTest(1024, 768) {}
  SdlSurfacePtr shoot() {
    auto path = std::filesystem::temp_directory_path() / "sudsy-video-shaped-shot.png";
    EXPECT_EQ(host->screenshot(path.string()), "");
    SdlSurfacePtr loaded(IMG_Load(path.string().c_str()));
    EXPECT_TRUE(loaded) << IMG_GetError();
    std::filesystem::remove(path);
    return SdlSurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  }
};

TEST_F(ShapedScreenshot, ShowsTheWholeScreenAtTheStagesResolution) {
  buildScene(stage());
  add(stage(), clipWith("above", art({rect({0, -90, 100, 80}, kRed)})));
  add(stage(), clipWith("below", art({rect({1180, 780, 100, 80}, kBlue)})));
  stage().setScaleMode(rt::ScaleMode::ShowAll);
  SdlSurfacePtr shot = shoot();
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->w, 1280);
  ASSERT_EQ(shot->h, 960);
  for (const auto& p : kProbes) {
    rt::Color got = pixel(shot.get(), p.x, p.y + 96);
    EXPECT_TRUE(near(got, p.expected, 6)) << p.what << " at " << p.x << "," << p.y << ": " << str(got) << " not "
                                          << str(p.expected);
  }
  EXPECT_TRUE(near(pixel(shot.get(), 50, 96 - 50), kRed, 6)) << "above the stage";
  EXPECT_TRUE(near(pixel(shot.get(), 1230, 96 + 820), kBlue, 6)) << "below the stage";

  stage().setScaleMode(rt::ScaleMode::ExactFit);
  shot = shoot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->w, 1280);
  EXPECT_EQ(shot->h, 768);
  EXPECT_TRUE(near(pixel(shot.get(), 200, 150), kBlue, 6));
}

}  // namespace
}  // namespace backend
