#pragma once

#include "runtime/Geometry.h"

namespace backend {

// The part of stage space a screen shows (Stage::screenRect) laid over the whole window. Left
// empty, the screen shows the stage itself, each axis stretched on its own. Window coordinates
// are those of pointer events; the same mapping serves output pixels given their size.
struct StageMapping {
  double stageWidth = 1280;
  double stageHeight = 768;
  double windowWidth = 1280;
  double windowHeight = 768;
  rt::Rect screen{};

  rt::Rect shown() const { return screen.isEmpty() ? rt::Rect{0, 0, stageWidth, stageHeight} : screen; }
  double scaleX() const { return windowWidth > 0 ? windowWidth / shown().width : 1; }
  double scaleY() const { return windowHeight > 0 ? windowHeight / shown().height : 1; }
  rt::Point toStage(rt::Point window) const {
    rt::Rect s = shown();
    return {s.x + window.x / scaleX(), s.y + window.y / scaleY()};
  }
  rt::Point toWindow(rt::Point stage) const {
    rt::Rect s = shown();
    return {(stage.x - s.x) * scaleX(), (stage.y - s.y) * scaleY()};
  }
  rt::Matrix stageToWindow() const {
    rt::Rect s = shown();
    return {scaleX(), 0, 0, scaleY(), -s.x * scaleX(), -s.y * scaleY()};
  }
};

}  // namespace backend
