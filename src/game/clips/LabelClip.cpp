/*
 * Sets up label and button clips from their first frame instead of the constructor, so a clip can
 * first be attached where its root's text placer is found.
 */
#include "game/clips/LabelClip.h"

#include "game/GameRoot.h"
#include "runtime/Context.h"
#include "runtime/TextField.h"
#include "services/Localization.h"

namespace game::clips {
namespace {

void placeText(rt::Clip& clip, std::string_view field, std::string_view key, int maxLine, std::string_view toCase) {
  rt::TextField* tf = clip.textField(field);
  // A text whose field is missing from the art is skipped; the others are still placed.
  if (!tf) return;
  if (GameRoot* root = rootOf(clip); root && root->locTx) {
    root->locTx(*tf, key, maxLine, true, toCase, true);
  } else if (auto* loc = rt::Context::current().find<services::LocalizationSingleton>(); loc && loc->locText) {
    loc->locText(*tf, key, maxLine, true, toCase, true);
  }
}

}  // namespace

LabelClip::LabelClip(std::shared_ptr<const rt::Timeline> timeline, std::vector<Text> texts, Button button, bool stops)
    : rt::Clip(std::move(timeline)), texts_(std::move(texts)), button_(button), stops_(stops) {
  addFrameScript(1, [this] { firstFrame(); });
}

void LabelClip::firstFrame() {
  if (stops_) stop();
  // With its children out of mouse handling, a press reports the clip itself as target, so
  // handlers can compare its name.
  if (button_ == Button::Whole) setMouseChildren(false);
  if (button_ != Button::None) setButtonMode(true);
  for (const Text& t : texts_) placeText(*this, t.field, t.key, t.maxLine, t.toCase);
}

}  // namespace game::clips
