#pragma once

// Small builders for clip classes written in test code instead of art files.

#include <memory>
#include <string>

#include "runtime/Timeline.h"
#include "runtime/VectorArt.h"

namespace testsupport {

inline std::shared_ptr<rt::Timeline> symbol(const std::string& name, int frames = 1) {
  auto t = std::make_shared<rt::Timeline>();
  t->className = name;
  t->totalFrames = frames;
  return t;
}

// A filled rectangle from `first` to `last` (0: the last frame of the class).
inline rt::TimelineChild& shapeChild(rt::Timeline& t, rt::Rect box, rt::Color color, int first = 1, int last = 0,
                                     const std::string& name = "") {
  rt::TimelineChild c;
  c.kind = rt::TimelineChild::Kind::Shape;
  c.name = name;
  c.art = rt::VectorArt::filledRect(box, color);
  c.firstFrame = first;
  c.lastFrame = last ? last : t.totalFrames;
  c.keys = {{c.firstFrame, {}}};
  t.children.push_back(std::move(c));
  return t.children.back();
}

// An instance of `cls` at (x, y) from `first` to `last` (0: its first frame only).
inline rt::TimelineChild& clipChild(rt::Timeline& t, const std::string& name, const std::string& cls, double x,
                                    double y, int first = 1, int last = 0) {
  rt::TimelineChild c;
  c.kind = rt::TimelineChild::Kind::Clip;
  c.name = name;
  c.className = cls;
  c.firstFrame = first;
  c.lastFrame = last ? last : first;
  rt::Placement p;
  p.x = x;
  p.y = y;
  c.keys = {{first, p}};
  t.children.push_back(std::move(c));
  return t.children.back();
}

inline void stopOn(rt::Timeline& t, int frame) { t.cues[frame].push_back(rt::Cue{.kind = rt::Cue::Kind::Stop}); }

}  // namespace testsupport
