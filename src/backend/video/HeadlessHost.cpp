/*
 * Drives the runtime from outside calls instead of a clock: events go through the input with the
 * window's current mapping, and time moves by what the caller passes. Screenshots are drawn from
 * the stage on request.
 */
#include "backend/video/HeadlessHost.h"

#include <SDL.h>

namespace backend {

namespace {
WindowOptions headlessOptions(int w, int h) {
  WindowOptions o;
  o.headless = true;
  o.width = w;
  o.height = h;
  return o;
}
}  // namespace

// The window is built before the renderer and the capture, which use its SDL renderer.
HeadlessHost::HeadlessHost(rt::Runtime& runtime, const PangoTextMetrics& metrics, int windowWidth, int windowHeight)
    : runtime_(runtime),
      window_(headlessOptions(windowWidth, windowHeight), runtime.stage().stageWidth(), runtime.stage().stageHeight()),
      renderer_(window_.sdlRenderer(), metrics),
      capture_(window_.sdlRenderer(), renderer_),
      input_(runtime) {
  int w = 0, h = 0;
  window_.outputSize(w, h);
  if (w > 0 && h > 0) runtime.stage().setScreenSize(w, h);
}

void HeadlessHost::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) input_.handle(event, window_.mapping(runtime_.stage().screenRect()));
}

void HeadlessHost::advance(rt::Micros dt) {
  pumpEvents();
  runtime_.advance(dt);
}

std::string HeadlessHost::screenshot(const std::string& path) { return capture_.savePng(runtime_.stage(), path); }

std::string HeadlessHost::tapScreen(rt::Point stage) {
  // Events queued earlier are delivered first, so the tap comes after them; the second pump
  // delivers the tap itself.
  pumpEvents();
  pushTap(window_.mapping(runtime_.stage().screenRect()), stage, SDL_GetWindowID(window_.sdlWindow()));
  pumpEvents();
  return {};
}

}  // namespace backend
