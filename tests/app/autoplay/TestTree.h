#pragma once

#include <memory>
#include <string>

#include "runtime/Clip.h"
#include "runtime/Runtime.h"
#include "runtime/Shape.h"
#include "runtime/VectorArt.h"

namespace autoplaytest {

// A root with the game's nine screens as labelled frames, on a runtime with a virtual clock.
// Clips are added in code: each is a box of the given size at its top-left corner.
struct TestTree {
  TestTree() {
    auto t = std::make_shared<rt::Timeline>();
    t->className = "Root";
    t->totalFrames = 9;
    t->labels = {{"startpage", 2}, {"selectionpage", 3}, {"level1", 4},  {"level2", 5},
                 {"level3", 6},    {"level4", 7},        {"endpage", 8}, {"loaderpage", 9}};
    root = std::make_shared<rt::Clip>(t);
    runtime.stage().addChild(root);
    root->initialize();
    root->stop();
  }

  // A clip of `frames` frames, stopped on frame 1, with a filled box of w × h at its origin.
  static rt::ClipPtr make(const std::string& name, int frames, double w, double h) {
    auto t = std::make_shared<rt::Timeline>();
    t->className = "T_" + name;
    t->totalFrames = frames;
    auto c = std::make_shared<rt::Clip>(t);
    c->setName(name);
    c->initialize();
    c->stop();
    if (w > 0 && h > 0)
      c->addChild(std::make_shared<rt::Shape>(rt::VectorArt::filledRect({0, 0, w, h}, {90, 90, 90, 255})));
    return c;
  }

  rt::Clip& add(rt::Clip& parent, const std::string& name, int frames, rt::Rect box) {
    auto c = make(name, frames, box.width, box.height);
    c->setX(box.x);
    c->setY(box.y);
    parent.addChild(c);
    return *c;
  }
  rt::Clip& add(const std::string& name, int frames, rt::Rect box) { return add(*root, name, frames, box); }

  // What a level does to make a clip available: frame 2, button mode, taken as a whole.
  static void offer(rt::Clip& c, int frame = 2) {
    c.gotoAndStop(frame);
    c.setButtonMode(true);
    c.setMouseChildren(false);
    c.setMouseEnabled(true);
  }

  void show(const std::string& label) { root->gotoAndStop(label); }
  void advance(double seconds) { runtime.advance(rt::Micros(static_cast<int64_t>(seconds * 1e6))); }
  double now() const { return static_cast<double>(runtime.now().count()) / 1e6; }

  rt::Runtime runtime{rt::RuntimeConfig{}, rt::RuntimeServices{}};
  rt::ClipPtr root;
};

}  // namespace autoplaytest
