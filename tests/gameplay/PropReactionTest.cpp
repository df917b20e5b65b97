#include "gameplay/PropReaction.h"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/Clip.h"
#include "runtime/Shape.h"
#include "runtime/VectorArt.h"

namespace gameplay {
namespace {

using std::chrono::milliseconds;

// A 100 x 60 drawing at (300, 200) of a scene clip that is itself moved, as the level art is.
struct Scene {
  rt::Clip root;
  rt::Shape* toy = nullptr;
  Scene() {
    root.setX(40);
    auto shape = std::make_shared<rt::Shape>(rt::VectorArt::filledRect({300, 200, 100, 60}, rt::Color{255, 0, 0, 255}));
    toy = shape.get();
    root.addChild(shape);
  }
};

TEST(PropReaction, SquashesAboutItsCentreAndStandsExactlyAsBeforeAfterward) {
  Scene s;
  s.toy->setX(5);
  PropReaction r({s.toy}, {"squeaksound"});
  const rt::Rect before = s.toy->getBounds();
  r.poke(rt::Micros{0});
  bool squashed = false;
  for (int ms = 0; ms < 450; ms += 16) {
    r.advance(milliseconds(ms));
    const rt::Rect b = s.toy->getBounds();
    squashed = squashed || s.toy->scaleY() < 0.95;
    // The centre of the drawing stays put while it springs.
    EXPECT_NEAR(b.x + b.width / 2, before.x + before.width / 2, 1e-6) << ms;
    EXPECT_NEAR(b.y + b.height / 2, before.y + before.height / 2, 1e-6) << ms;
  }
  EXPECT_TRUE(squashed);
  r.advance(milliseconds(460));
  EXPECT_FALSE(r.active());
  EXPECT_EQ(s.toy->x(), 5);
  EXPECT_EQ(s.toy->y(), 0);
  EXPECT_EQ(s.toy->scaleX(), 1);
  EXPECT_EQ(s.toy->scaleY(), 1);
}

TEST(PropReaction, SoundsTakeTurnsAndAPokeDuringAReactionStartsItAgainFromRest) {
  Scene s;
  PropReaction r({s.toy}, {"squeaksound", "popsound"});
  EXPECT_EQ(r.poke(rt::Micros{0}), "squeaksound");
  r.advance(milliseconds(100));
  EXPECT_EQ(r.poke(milliseconds(100)), "popsound");
  EXPECT_EQ(r.poke(milliseconds(110)), "squeaksound");
  r.advance(milliseconds(700));
  EXPECT_EQ(s.toy->x(), 0);
  EXPECT_EQ(s.toy->scaleY(), 1);
  EXPECT_TRUE(s.toy->getBounds().contains({390, 230}));
  EXPECT_TRUE(r.covers({390, 230}));
  EXPECT_FALSE(r.covers({300, 230}));
  EXPECT_EQ(PropReaction({}, {}).poke(rt::Micros{0}), "");
}

// The level's clip may leave the frame that shows a prop (a tap moves it on) while the level
// still holds the prop's reaction: the parts are gone, and a press there pokes nothing.
TEST(PropReaction, APropWhosePartIsGoneNeitherCoversNorAnswers) {
  Scene s;
  auto face = std::make_shared<rt::Shape>(rt::VectorArt::filledRect({320, 210, 20, 20}, rt::Color{0, 0, 255, 255}));
  s.root.addChild(face);
  PropReaction r({s.toy, face.get()}, {"squeaksound"});
  EXPECT_EQ(r.poke(rt::Micros{0}), "squeaksound");
  r.advance(milliseconds(100));
  s.root.removeChild(*s.toy);  // its only owner: the toy is freed
  r.advance(milliseconds(200));
  EXPECT_FALSE(r.active());
  EXPECT_FALSE(r.covers({390, 230}));
  EXPECT_FALSE(r.covers({330, 220}));
  EXPECT_EQ(r.poke(milliseconds(300)), "");
  EXPECT_FALSE(r.active());
  EXPECT_EQ(face->scaleX(), 1);
}

// A toy taken into the hand mid-reaction goes where the game puts it, not back to its rest.
TEST(PropReaction, APartTheGameMovesEndsTheReactionWhereItIs) {
  Scene s;
  PropReaction r({s.toy}, {});
  r.poke(rt::Micros{0});
  r.advance(milliseconds(50));
  s.toy->setX(600);
  r.advance(milliseconds(66));
  EXPECT_FALSE(r.active());
  r.advance(milliseconds(900));
  EXPECT_EQ(s.toy->x(), 600);
}

}  // namespace
}  // namespace gameplay
