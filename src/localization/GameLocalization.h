/*
 * Adapts a TranslateClass to the services::Localization interface: it owns the engine and forwards
 * every call, keeping no language state of its own.
 */
#pragma once

#include <memory>

#include "localization/TranslateClass.h"
#include "services/Localization.h"

namespace localization {

// The game's localization singleton, TranslateClass, as the shell uses it.
class GameLocalization : public services::Localization {
 public:
  // Takes sole ownership; the engine must not be null, as the forwarding methods dereference it
  // unchecked.
  explicit GameLocalization(std::unique_ptr<TranslateClass> engine) : engine_(std::move(engine)) {}

  void locText(rt::TextField& tf, std::string_view dicKey, int maxLine, bool setY, std::string_view toCase,
               bool toCenter) override {
    engine_->locText(tf, dicKey, maxLine, setY, toCase, toCenter);
  }
  rt::DisplayObjectPtr mcComboBox() override {
    // An engine without a picker gives null here, so callers must test the result.
    auto picker = engine_->mcComboBox();
    return picker ? picker->display() : nullptr;
  }
  bool rightToLeft() const override { return engine_->rightToLeft(); }
  rt::EventDispatcher* changes() override { return &engine_->changes(); }
  TranslateClass& engine() { return *engine_; }

 private:
  std::unique_ptr<TranslateClass> engine_;
};

}  // namespace localization
