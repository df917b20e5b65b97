#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "dialogs/RateExtension.h"
#include "runtime/Clip.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace dialogs {

// The desktop rate prompt as an in-game dialog (art class "RatePromptMc"): title, message and
// the rate, later and never buttons, over a veil that takes every press while it is up.
class RatePromptDialog : public rt::Clip {
 public:
  enum class Answer { Rate, Later, Never };
  static constexpr std::string_view kClassName = "RatePromptMc";

  explicit RatePromptDialog(std::shared_ptr<const rt::Timeline> timeline);

  // Writes the texts, fitted to their fields, and waits for one answer, after which the
  // dialog takes itself off the display and calls `answered`.
  void ask(const RatePromptTexts& texts, std::function<void(Answer)> answered);
  // The back key: closes the prompt as the later answer does, as a platform's dialog cancels.
  void cancel() { answer(Answer::Later); }

 private:
  void answer(Answer a);
  std::function<void(Answer)> answered_;
};

std::vector<rt::SymbolExpectation> rateExpectations();

}  // namespace dialogs
