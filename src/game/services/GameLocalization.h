/*
 * Adapts an owned translation engine to the shell's interface by forwarding calls to it. The
 * engine must not be null, as no call checks for it.
 */
#pragma once

#include <memory>

#include "game/services/Localization.h"
#include "localization/TranslateClass.h"

namespace game::services {

// The game's localization singleton, TranslateClass, as the shell uses it.
class GameLocalization : public Localization {
 public:
  explicit GameLocalization(std::unique_ptr<localization::TranslateClass> engine) : engine_(std::move(engine)) {}

  void locText(rt::TextField& tf, std::string_view dicKey, int maxLine, bool setY, std::string_view toCase,
               bool toCenter) override {
    engine_->locText(tf, dicKey, maxLine, setY, toCase, toCenter);
  }
  rt::DisplayObjectPtr mcComboBox() override {
    // The engine may run without a picker, so null is passed on and the caller must test the
    // result.
    auto picker = engine_->mcComboBox();
    return picker ? picker->display() : nullptr;
  }
  localization::TranslateClass& engine() { return *engine_; }

 private:
  std::unique_ptr<localization::TranslateClass> engine_;
};

}  // namespace game::services
