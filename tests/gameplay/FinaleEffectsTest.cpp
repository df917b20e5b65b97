/*
 * Checks the finale's dance, pulse and confetti by stepping FinaleEffects through time and
 * measuring real shapes. Each effect gets its start time, and advance takes the absolute time, not
 * the time since the last call. An effect must leave nothing behind: dancers and button return to
 * the drawn pose, confetti to zero.
 */
#include "gameplay/FinaleEffects.h"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/Shape.h"
#include "runtime/VectorArt.h"

namespace gameplay {
namespace {

using std::chrono::milliseconds;

std::shared_ptr<rt::Shape> box(rt::Clip& parent, rt::Rect r) {
  auto s = std::make_shared<rt::Shape>(rt::VectorArt::filledRect(r, rt::Color{0, 0, 255, 255}));
  parent.addChild(s);
  return s;
}

struct Finale : ::testing::Test {
  rt::Clip card;
  FinaleEffects fx{[](const std::string&) { return std::make_shared<rt::Clip>(); }};
};

TEST_F(Finale, TheAnimalDancesAboutItsFeetAndThenStandsExactlyAsDrawn) {
  auto animal = box(card, {100, 100, 80, 120});
  animal->setX(7);
  fx.dance({animal.get()}, rt::Micros{0});
  bool moved = false;
  // The feet stand at 100 + 120 = 220, with 12 of play for the dance. Sampling stops before 2500
  // ms, when the pose has to be exact again.
  for (int ms = 0; ms < 2400; ms += 33) {
    fx.advance(milliseconds(ms));
    const rt::Rect b = animal->getBounds(&card);
    moved = moved || animal->rotation() != 0;
    // Its feet never sink below where it stands.
    EXPECT_LE(b.y + b.height, 220 + 12) << ms;
  }
  EXPECT_TRUE(moved);
  fx.advance(milliseconds(2500));
  EXPECT_EQ(animal->x(), 7);
  EXPECT_EQ(animal->y(), 0);
  EXPECT_EQ(animal->rotation(), 0);
  EXPECT_EQ(animal->scaleX(), 1);
  EXPECT_EQ(animal->scaleY(), 1);
}

TEST_F(Finale, TheDoneButtonsFacePulsesAboutItsCentreUntilCleared) {
  // Both boxes share the centre (50, 25), so equal scales keep the label in place on the face.
  auto face = box(card, {0, 0, 100, 50});
  auto label = box(card, {20, 10, 60, 30});
  fx.pulse({face.get(), label.get()}, rt::Micros{0});
  // Start beyond the range on the opposite side, so the first sample replaces both.
  double smallest = 2, largest = 0;
  for (int ms = 0; ms < 3000; ms += 33) {
    fx.advance(milliseconds(ms));
    smallest = std::min(smallest, face->scaleX());
    largest = std::max(largest, face->scaleX());
    EXPECT_DOUBLE_EQ(face->scaleX(), label->scaleX());
    const rt::Rect b = face->getBounds(&card);
    EXPECT_NEAR(b.x + b.width / 2, 50, 1e-6);
    EXPECT_NEAR(b.y + b.height / 2, 25, 1e-6);
  }
  EXPECT_LT(smallest, 1 - FinaleEffects::kPulse / 2);
  EXPECT_GT(largest, 1 + FinaleEffects::kPulse / 2);
  fx.clear();
  EXPECT_EQ(face->scaleX(), 1);
  EXPECT_EQ(face->x(), 0);
  EXPECT_EQ(label->y(), 0);
}

TEST_F(Finale, ConfettiFallsAndIsGoneAfterTheRain) {
  fx.rain(1280, rt::Micros{0});
  EXPECT_EQ(fx.confettiCount(), size_t(FinaleEffects::kConfetti));
  fx.advance(milliseconds(1000));
  EXPECT_GT(fx.confettiCount(), 0u);
  fx.advance(milliseconds(6000));
  EXPECT_EQ(fx.confettiCount(), 0u);
}

// A dancer that goes with its frame is let go, not touched.
TEST_F(Finale, ADancerThatIsGoneIsLeftAlone) {
  auto animal = box(card, {0, 0, 10, 10});
  fx.dance({animal.get()}, rt::Micros{0});
  // The card and the test hold the shape's owning pointers, as dance got a raw one, so it is
  // destroyed here before advance and clear run.
  card.removeChildren();
  animal.reset();
  fx.advance(milliseconds(100));
  fx.clear();
}

}  // namespace
}  // namespace gameplay
