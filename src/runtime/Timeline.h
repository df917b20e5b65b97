#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Geometry.h"
#include "runtime/TextFormat.h"
#include "runtime/Time.h"
#include "runtime/VectorArt.h"

namespace rt {

class SymbolLibrary;

struct Placement {
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool operator==(const Placement&) const = default;
};

// A placement on a given frame; between two keys of one child the timeline interpolates
// linearly (a motion tween), after the last key the child holds still.
struct PlacementKey {
  int frame = 1;
  Placement placement;
};

struct TextFieldSpec {
  double width = 100, height = 30;
  TextFormat format;
  std::string text;
  bool wordWrap = false;
  bool multiline = false;
};

// One child of a symbol's timeline. The same entry over a run of frames is one instance that
// persists; another entry with the same instance name is another instance.
struct TimelineChild {
  enum class Kind { Clip, Shape, Text };
  Kind kind = Kind::Clip;
  std::string name;       // instance name, may be empty
  std::string className;  // Kind::Clip
  std::shared_ptr<const VectorArt> art;  // Kind::Shape
  TextFieldSpec text;                    // Kind::Text
  int firstFrame = 1;
  int lastFrame = 1;
  std::vector<PlacementKey> keys;  // at least one, sorted by frame, the first at firstFrame
  bool visible = true;
  // Off for decorations that lie over buttons and must let presses through.
  bool mouseEnabled = true;
  // Keeps to these edges of the screen (see DisplayObject::setPin).
  Pin pin;

  bool onFrame(int f) const { return f >= firstFrame && f <= lastFrame; }
  bool animated() const { return keys.size() > 1; }
  Placement placementAt(int frame) const;
};

// Something a frame does on entry, declared by the art.
struct Cue {
  enum class Kind {
    Stop,         // stop the playhead here
    Play,         // play on from here
    GotoAndPlay,  // jump (frame or label) and play
    GotoAndStop,  // jump (frame or label) and stop
    Sound,        // call a named sound function of the game
    Call,         // run a named step of the game, after `delay` when non-zero
  };
  Kind kind = Kind::Stop;
  std::string name;  // sound function, step, or label to jump to
  int frame = 0;     // jump target when `name` is empty
  Millis delay{0};
};

struct Timeline {
  std::string className;
  int totalFrames = 1;
  std::vector<std::pair<std::string, int>> labels;  // in frame order
  std::vector<TimelineChild> children;              // back to front
  std::map<int, std::vector<Cue>> cues;             // by frame
  const SymbolLibrary* library = nullptr;           // resolves child classes

  std::optional<int> frameOfLabel(std::string_view label) const;
  // The label of `frame` itself, or of the nearest labelled frame before it.
  std::string labelAt(int frame) const;
  std::string exactLabel(int frame) const;
};

}  // namespace rt
