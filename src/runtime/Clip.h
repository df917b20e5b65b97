#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/DisplayObject.h"
#include "runtime/Timeline.h"

namespace rt {

class TextField;

// A display container with a timeline: frames from 1, labels, frame scripts, and children that
// belong to runs of frames. A clip with more than one frame plays on its own until a frame
// stops it, as clips made in a timeline editor do.
class Clip : public DisplayObject {
 public:
  using FrameScript = std::function<void()>;

  // A clip without a timeline is a plain one-frame container.
  explicit Clip(std::shared_ptr<const Timeline> timeline = nullptr);
  ~Clip() override;

  // Builds frame 1 and runs its cues and scripts. The library and parents call this once the
  // clip is in place; calling it again does nothing.
  void initialize();
  bool initialized() const { return initialized_; }

  const std::string& className() const;
  const Timeline* timeline() const { return timeline_.get(); }

  // --- children ---
  DisplayObject& addChild(DisplayObjectPtr child);
  DisplayObject& addChildAt(DisplayObjectPtr child, size_t index);
  DisplayObjectPtr removeChild(DisplayObject& child);
  DisplayObjectPtr removeChildAt(size_t index);
  void removeChildren();
  bool contains(const DisplayObject& descendant) const;
  size_t numChildren() const { return children_.size(); }
  DisplayObject& getChildAt(size_t index) const { return *children_.at(index); }
  size_t getChildIndex(const DisplayObject& child) const;
  void setChildIndex(DisplayObject& child, size_t index);
  const std::vector<DisplayObjectPtr>& children() const { return children_; }

  DisplayObject* getChildByName(std::string_view name) const;
  Clip* clip(std::string_view name) const;
  TextField* textField(std::string_view name) const;
  // Dotted path of instance names below this clip; throws std::runtime_error naming what is missing.
  DisplayObject& find(std::string_view dottedPath) const;
  Clip& findClip(std::string_view dottedPath) const;
  TextField& findText(std::string_view dottedPath) const;

  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool v) { mouseChildren_ = v; }
  bool buttonMode() const { return buttonMode_; }
  void setButtonMode(bool v) { buttonMode_ = v; }
  bool useHandCursor() const { return useHandCursor_; }
  void setUseHandCursor(bool v) { useHandCursor_ = v; }

  // --- timeline ---
  int currentFrame() const { return currentFrame_; }
  int totalFrames() const;
  // The label of the current frame or the nearest labelled frame before it ("" if none).
  std::string currentLabel() const;
  std::string currentFrameLabel() const;
  bool isPlaying() const { return playing_; }
  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  void gotoAndStop(int frame);
  void gotoAndStop(std::string_view label);
  void gotoAndPlay(int frame);
  void gotoAndPlay(std::string_view label);
  void nextFrame();
  void prevFrame();
  // Runs each time the clip enters `frame`, after the frame's children exist and its cues ran.
  void addFrameScript(int frame, FrameScript script);
  void addFrameScript(std::string_view label, FrameScript script);
  // Advances a playing clip by one frame, wrapping to frame 1 after the last.
  void advancePlayhead();

  // --- pointer following ---
  void startDrag(bool lockCenter = true);
  void stopDrag();

  Rect contentBounds() const override;
  DisplayObject* pointerTarget(Point local) override;
  // Whether anything visible of this clip lies under `local`, ignoring the mouse flags.
  bool containsPoint(Point local) const;

 protected:
  bool hitsContent(Point local) const override { return containsPoint(local); }
  // Hook for clips whose class name is not set by a timeline (e.g. the stage).
  std::string ownClassName_;

 private:
  int frameFor(std::string_view label) const;
  void goTo(int frame, bool play);
  void enterFrame(int frame);
  void reconcileChildren(int frame);
  DisplayObjectPtr createTimelineChild(const TimelineChild& entry, int frame);
  void runCue(const Cue& cue);
  void attach(DisplayObjectPtr child, size_t index, bool announce = true);
  void detached(DisplayObject& child);

  std::shared_ptr<const Timeline> timeline_;
  std::vector<DisplayObjectPtr> children_;
  std::vector<DisplayObject*> timelineSlots_;  // entry index -> live instance or null
  std::map<int, std::vector<FrameScript>> scripts_;
  int currentFrame_ = 1;
  uint64_t entrySerial_ = 0;
  bool playing_ = false;
  bool initialized_ = false;
  bool mouseChildren_ = true;
  bool buttonMode_ = false;
  bool useHandCursor_ = true;
};

using ClipPtr = std::shared_ptr<Clip>;

}  // namespace rt
