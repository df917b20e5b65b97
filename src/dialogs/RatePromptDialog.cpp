#include "dialogs/RatePromptDialog.h"

#include <algorithm>

#include "localization/TranslateClass.h"
#include "runtime/ReadingOrder.h"
#include "runtime/TextField.h"

namespace dialogs {
namespace {

// ask pairs these rows by index with its labels array, so both must keep the order rate, later,
// never and the same length.
constexpr std::pair<std::string_view, RatePromptDialog::Answer> kButtons[] = {
    {"rate_btn", RatePromptDialog::Answer::Rate},
    {"later_btn", RatePromptDialog::Answer::Later},
    {"never_btn", RatePromptDialog::Answer::Never},
};

// The texts are shown as the language file has them (a backslash breaks the line), shrunk
// until they fit their field.
void write(rt::TextField* field, std::string text, int maxLines) {
  if (!field) return;
  std::replace(text.begin(), text.end(), '\\', '\n');
  if (auto* loc = localization::TranslateClass::instance())
    loc->writeInArea(*field, text, maxLines, -1, true, false, true);
  else
    field->setText(text);
}

}  // namespace

RatePromptDialog::RatePromptDialog(std::shared_ptr<const rt::Timeline> timeline) : rt::Clip(std::move(timeline)) {
  setName("ratePrompt");
  addFrameScript(1, [this] { stop(); });
  // A modal dialog: no press reaches the screen below.
  addEventListener(rt::MouseEvent::MOUSE_DOWN, "RatePromptDialog.modal", [](rt::Event& e) { e.stopPropagation(); });
}

void RatePromptDialog::ask(const RatePromptTexts& texts, std::function<void(Answer)> answered) {
  answered_ = std::move(answered);
  write(textField("title_txt"), texts.title, 1);
  write(textField("message_txt"), texts.message, 3);
  // "Later" comes first in the reading order, so it stands right of "never" in Arabic.
  rt::placeInReadingOrder(*this, {"later_btn", "never_btn"}, texts.rightToLeft);
  const std::string* labels[] = {&texts.rate, &texts.later, &texts.never};
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    rt::Clip* button = clip(kButtons[i].first);
    if (!button) continue;
    button->setButtonMode(true);
    button->setMouseChildren(false);
    write(button->textField("label_txt"), *labels[i], 2);
    Answer a = kButtons[i].second;
    button->addEventListener(rt::MouseEvent::CLICK, "RatePromptDialog.answer", [this, a](rt::Event&) { answer(a); });
  }
}

void RatePromptDialog::answer(Answer a) {
  // Removal from the parent may drop the last other owner, so this reference keeps the dialog
  // alive until the callback returns.
  auto keep = shared_from_this();
  // The callback is taken out before anything else runs: a second answer finds none, and a
  // callback that calls ask again does not lose its new one.
  auto answered = std::move(answered_);
  answered_ = nullptr;
  if (parent()) parent()->removeChild(*this);
  if (answered) answered(a);
}

std::vector<rt::SymbolExpectation> rateExpectations() {
  rt::SymbolExpectation e;
  e.className = std::string(RatePromptDialog::kClassName);
  e.textFields = {{1, "title_txt"}, {1, "message_txt"}};
  // Gives paths such as "rate_btn.label_txt", expected on frame 1.
  for (const auto& [name, answer] : kButtons) e.children.emplace_back(1, std::string(name) + ".label_txt");
  return {e};
}

}  // namespace dialogs
