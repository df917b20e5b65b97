#include "crosspromo/ParentalGate.h"

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <random>

#include "crosspromo/localization/LocLUMIVEX.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/Trace.h"

#ifndef SUDSY_PARENTAL_GATE
#define SUDSY_PARENTAL_GATE 0
#endif

namespace crosspromo {
namespace {

constexpr std::string_view kListener = "ParentalGate";

struct Gate {
  rt::Runtime* runtime = nullptr;
  rt::ClipPtr clip;
  std::function<void()> open;
  int number = 0;
  std::string typed;
  int wrong = 0;
};

bool gEnabled = SUDSY_PARENTAL_GATE != 0;
Gate gGate;
// The last gate taken down, kept until the next one: it may be closing from its own handler.
rt::ClipPtr gRetired;
int gLastNumber = 0;

std::mt19937& random() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

// 21..99 without the tens, never the number just asked: 72 choices, a new one each time.
int drawNumber() {
  std::uniform_int_distribution<int> pick(21, 99);
  for (;;) {
    int n = pick(random());
    if (n % 10 != 0 && n != gLastNumber) return gLastNumber = n;
  }
}

std::string contentTag(rt::Runtime& runtime) {
  LocLUMIVEX& loc = LocLUMIVEX::INS(runtime);
  return loc.langNow() ? loc.contentTagOf(*loc.langNow()) : std::string("en");
}

void write(std::string_view field, std::string text, int lines) {
  if (!gGate.clip) return;
  rt::TextField* tf = gGate.clip->textField(field);
  if (!tf) return;
  LocLUMIVEX::INS(*gGate.runtime).writeInArea(*tf, std::move(text), lines, -1, true, false);
}

void showTyped() {
  std::string shown;
  for (size_t i = 0; i < 2; ++i) {
    if (i) shown += ' ';
    shown += i < gGate.typed.size() ? gGate.typed[i] : '?';
  }
  write("answer_txt", shown, 1);
}

}  // namespace

bool ParentalGate::enabled() { return gEnabled; }
void ParentalGate::setEnabled(bool on) { gEnabled = on; }
rt::Clip* ParentalGate::shown() { return gGate.clip && gGate.clip->parent() ? gGate.clip.get() : nullptr; }
int ParentalGate::answer() { return shown() ? gGate.number : 0; }

std::string ParentalGate::spellOut(int n, const std::string& tag) {
  UErrorCode status = U_ZERO_ERROR;
  icu::RuleBasedNumberFormat format(icu::URBNF_SPELLOUT, icu::Locale::forLanguageTag(tag, status), status);
  if (U_FAILURE(status)) return std::to_string(n);
  icu::UnicodeString words;
  format.format(static_cast<int32_t>(n), words);
  std::string out;
  words.toUTF8String(out);
  return out.empty() ? std::to_string(n) : out;
}

void ParentalGate::close() {
  if (!gGate.runtime) return;
  gGate.runtime->app().removeEventListener(rt::KeyboardEvent::KEY_DOWN, kListener);
  gGate.runtime->app().removeEventListener(rt::Event::DEACTIVATE, kListener);
  if (gGate.clip && gGate.clip->parent()) gGate.clip->parent()->removeChild(*gGate.clip);
  gRetired = std::move(gGate.clip);
  gGate = Gate{};
}

void ParentalGate::ask() {
  gGate.number = drawNumber();
  gGate.typed.clear();
  // Counted by the monkey's check: a random pass now and then is the gate's design, not a fault.
  rt::trace("gate: asked for a number");
  write("question_txt", spellOut(gGate.number, contentTag(*gGate.runtime)), 2);
  showTyped();
}

void ParentalGate::press(int digit) {
  if (!shown() || digit < 0 || digit > 9) return;
  gGate.typed += static_cast<char>('0' + digit);
  if (gGate.typed.size() < 2) {
    showTyped();
    return;
  }
  if (std::stoi(gGate.typed) == gGate.number) {
    auto open = std::move(gGate.open);
    rt::Runtime* runtime = gGate.runtime;
    close();
    // What the caller opens now has been passed: the runtime's opener does not ask again.
    if (open) runtime->runPassed(open);
    return;
  }
  if (++gGate.wrong >= kMaxWrong) {
    close();
    return;
  }
  ask();
}

void ParentalGate::beforeStore(rt::Runtime& runtime, std::function<void()> open) {
  if (!gEnabled) {
    if (open) open();
    return;
  }
  close();
  rt::ClipPtr clip;
  try {
    clip = runtime.library().create("McParentalGate");
  } catch (const std::exception& e) {
    // Without its art the gate cannot be passed, so nothing opens.
    rt::trace(std::string("[lumivex] no parental gate: ") + e.what());
    return;
  }
  clip->setName("parentalGate");
  gGate.runtime = &runtime;
  gGate.clip = clip;
  gGate.open = std::move(open);
  rt::Stage& stage = runtime.stage();
  clip->setScaleX(stage.stageWidth() / 1280);
  clip->setScaleY(stage.stageHeight() / 768);
  stage.addChild(clip);
  for (int d = 0; d <= 9; ++d) {
    rt::Clip* key = clip->clip("digit" + std::to_string(d));
    if (!key) continue;
    key->setButtonMode(true);
    key->setMouseChildren(false);
    if (rt::TextField* label = key->textField("txt")) label->setText(std::to_string(d));
    key->addEventListener(rt::MouseEvent::CLICK, kListener, [d](rt::Event& e) {
      e.stopPropagation();
      press(d);
    });
  }
  if (auto* closeBtn = clip->clip("btnClose")) {
    closeBtn->setButtonMode(true);
    closeBtn->addEventListener(rt::MouseEvent::MOUSE_UP, kListener, [](rt::Event& e) {
      e.stopPropagation();
      close();
    });
  }
  // The gate has the keys while it is up; back dismisses it.
  runtime.app().addEventListener(
      rt::KeyboardEvent::KEY_DOWN, kListener,
      [](rt::Event& e) {
        if (!shown()) return;
        e.stopImmediatePropagation();
        e.preventDefault();
        if (static_cast<rt::KeyboardEvent&>(e).key == rt::Key::Back) close();
      },
      kKeyPriority);
  // A grown-up who leaves the game comes back to it as it was, not to a half-typed answer.
  runtime.app().addEventListener(rt::Event::DEACTIVATE, kListener, [](rt::Event&) { close(); });
  ask();
}

}  // namespace crosspromo
