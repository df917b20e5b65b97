/*
 * Builds small timelines, timeline entries and clips in memory, so that tests can set up a display
 * tree in a few lines, and turns a clip's children into one comparable string.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "runtime/Clip.h"
#include "runtime/Shape.h"
#include "runtime/Timeline.h"

namespace rt::coretest {

inline std::shared_ptr<Timeline> makeTimeline(std::string className, int frames) {
  auto t = std::make_shared<Timeline>();
  t->className = std::move(className);
  t->totalFrames = frames;
  return t;
}

inline TimelineChild clipEntry(std::string name, std::string className, int first, int last, double x = 0) {
  TimelineChild c;
  c.kind = TimelineChild::Kind::Clip;
  c.name = std::move(name);
  c.className = std::move(className);
  c.firstFrame = first;
  c.lastFrame = last;
  // A single key on the entry's first frame places it at (x, 0).
  c.keys = {{first, Placement{x, 0}}};
  return c;
}

inline TimelineChild shapeEntry(std::string name, int first, int last, Rect box = {0, 0, 10, 10}) {
  TimelineChild c;
  c.kind = TimelineChild::Kind::Shape;
  c.name = std::move(name);
  c.art = VectorArt::filledRect(box, {0, 0, 0, 255});
  c.firstFrame = first;
  c.lastFrame = last;
  c.keys = {{first, Placement{}}};
  return c;
}

// A plain container holding one filled rectangle.
inline ClipPtr boxClip(std::string name, Rect box) {
  auto c = std::make_shared<Clip>();
  c->setName(std::move(name));
  // The rectangle is added first and is therefore child 0; whatever a test adds to the clip later
  // lies in front of it.
  c->addChild(std::make_shared<Shape>(VectorArt::filledRect(box, {0, 0, 0, 255})));
  return c;
}

// Instance names of the children, back to front.
inline std::string childNames(const Clip& clip) {
  std::string out;
  // The separator goes in front of a name once there is text before it, so two children give "a b"
  // and no children give "".
  for (const auto& c : clip.children()) out += (out.empty() ? "" : " ") + c->name();
  return out;
}

}  // namespace rt::coretest
