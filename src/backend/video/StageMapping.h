#pragma once

#include "runtime/Geometry.h"

namespace backend {

// The stage stretched over the whole window: each axis scaled on its own, no borders, the
// aspect ratio not kept. Window coordinates are those of pointer events.
struct StageMapping {
  double stageWidth = 1280;
  double stageHeight = 768;
  double windowWidth = 1280;
  double windowHeight = 768;

  double scaleX() const { return windowWidth > 0 ? windowWidth / stageWidth : 1; }
  double scaleY() const { return windowHeight > 0 ? windowHeight / stageHeight : 1; }
  rt::Point toStage(rt::Point window) const { return {window.x / scaleX(), window.y / scaleY()}; }
  rt::Point toWindow(rt::Point stage) const { return {stage.x * scaleX(), stage.y * scaleY()}; }
  rt::Matrix stageToWindow() const { return {scaleX(), 0, 0, scaleY(), 0, 0}; }
};

}  // namespace backend
