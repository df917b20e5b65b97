/*
 * Puts a press-and-hold check between a click and the action it leads to. One global gate holds
 * the clip, the waiting action and the time held so far. Mouse listeners start and reset the hold,
 * and a frame listener adds up the time, lights the dots and finally runs the action. A gate that
 * is passed, closed or replaced is taken down through close(), which also removes the stage and
 * frame listeners.
 */
#include "crosspromo/ParentalGate.h"

#include <cmath>

#include "runtime/Runtime.h"
#include "runtime/Trace.h"

#ifndef SUDSY_PARENTAL_GATE
#define SUDSY_PARENTAL_GATE 0
#endif

namespace crosspromo {
namespace {

constexpr std::string_view kListener = "ParentalGate";

// A null runtime means that no gate is up; close() relies on this to do nothing when called again.
struct Gate {
  rt::Runtime* runtime = nullptr;
  rt::ClipPtr clip;
  std::function<void()> open;
  bool holding = false;
  double held = 0;
};

bool gEnabled = SUDSY_PARENTAL_GATE != 0;
Gate gGate;
// The last gate taken down, kept until the next one: it may be closing from its own handler.
rt::ClipPtr gRetired;

}  // namespace

bool ParentalGate::enabled() { return gEnabled; }
void ParentalGate::setEnabled(bool on) { gEnabled = on; }
// A clip that has been taken off its parent by other means counts as not shown.
rt::Clip* ParentalGate::shown() { return gGate.clip && gGate.clip->parent() ? gGate.clip.get() : nullptr; }

void ParentalGate::setLit(int dots) {
  if (!gGate.clip) return;
  // Frame 2 of a dot is its lit state and frame 1 its unlit one. Dots missing from the art are
  // skipped.
  for (int i = 1; i <= kDots; ++i)
    if (auto* dot = gGate.clip->clip("dot" + std::to_string(i))) dot->gotoAndStop(i <= dots ? 2 : 1);
}

void ParentalGate::close() {
  if (!gGate.runtime) return;
  gGate.runtime->frames().removeEventListener(rt::Event::ENTER_FRAME, kListener);
  gGate.runtime->stage().removeEventListener(rt::MouseEvent::MOUSE_UP, kListener);
  if (gGate.clip && gGate.clip->parent()) gGate.clip->parent()->removeChild(*gGate.clip);
  gRetired = std::move(gGate.clip);
  gGate = Gate{};
}

void ParentalGate::tick() {
  if (!gGate.holding) return;
  // Adds the length of one frame. At 30 frames a second the hold takes 90 frames, and a dot lights
  // every quarter second: 1.5 seconds held gives 1.5 / 3 * 12 = 6 dots. The 1e-9 makes up for
  // rounding in the sum, which could otherwise leave it just short of a step.
  gGate.held += 1 / gGate.runtime->stage().frameRate();
  setLit(std::min(kDots, static_cast<int>(std::floor(gGate.held / kHoldSeconds * kDots + 1e-9))));
  if (gGate.held + 1e-9 < kHoldSeconds) return;
  // The action is moved out first because close() resets the gate. It runs last, so it may itself
  // ask for a new gate without having that one closed here.
  auto open = std::move(gGate.open);
  close();
  if (open) open();
}

void ParentalGate::beforeStore(rt::Runtime& runtime, std::function<void()> open) {
  if (!gEnabled) {
    if (open) open();
    return;
  }
  // The old gate goes before the new art is made, so if create() fails no gate is left up and the
  // earlier action is dropped.
  close();
  rt::ClipPtr clip;
  try {
    clip = runtime.library().create("McParentalGate");
  } catch (const std::exception& e) {
    // Without its art the gate cannot be passed, so nothing opens.
    rt::trace(std::string("[lumivex] no parental gate: ") + e.what());
    return;
  }
  gGate.runtime = &runtime;
  gGate.clip = clip;
  gGate.open = std::move(open);
  rt::Stage& stage = runtime.stage();
  // A stage of 1280 by 768 gives scale 1, and one 2560 wide gives 2 across. The two axes scale
  // separately, so the art stretches on other proportions.
  clip->setScaleX(stage.stageWidth() / 1280);
  clip->setScaleY(stage.stageHeight() / 768);
  stage.addChild(clip);
  setLit(0);
  if (auto* hold = clip->clip("btnHold")) {
    hold->setButtonMode(true);
    hold->addEventListener(rt::MouseEvent::MOUSE_DOWN, kListener, [](rt::Event&) {
      gGate.holding = true;
      gGate.held = 0;
    });
  }
  if (auto* closeBtn = clip->clip("btnClose")) {
    closeBtn->setButtonMode(true);
    closeBtn->addEventListener(rt::MouseEvent::MOUSE_UP, kListener, [](rt::Event& e) {
      // Stops the release here so that listeners further up do not act on it as well.
      e.stopPropagation();
      close();
    });
  }
  // Listens on the stage and not on the button, so letting go after sliding off the button also
  // resets the hold.
  stage.addEventListener(rt::MouseEvent::MOUSE_UP, kListener, [](rt::Event&) {
    gGate.holding = false;
    gGate.held = 0;
    setLit(0);
  });
  runtime.frames().addEventListener(rt::Event::ENTER_FRAME, kListener, [](rt::Event&) { tick(); });
}

}  // namespace crosspromo
