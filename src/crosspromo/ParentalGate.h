#pragma once

#include <functional>
#include <memory>

#include "runtime/Clip.h"

namespace rt {
class Runtime;
}

namespace crosspromo {

// A grown-up's check before the game lets the player out: a two-digit number written in words in
// the current language, to be typed on a digit pad. Two right taps pass; a wrong answer brings a
// new number, and the third wrong one in a row closes the gate. The close button, the back key
// and a focus loss close it too; closing opens nothing. On unless the build turns it off
// (SUDSY_PARENTAL_GATE); the app then makes it the runtime's URL gate, so every address waits.
class ParentalGate {
 public:
  static constexpr int kMaxWrong = 3;
  // Above the test ads' key handler (1000): the gate may be asked for from an ad's visit button.
  static constexpr int kKeyPriority = 1100;

  static bool enabled();
  static void setEnabled(bool on);
  // Runs `open` at once when the gate is off; otherwise shows the gate over the stage and runs
  // `open` once it is passed. A second request while one is up replaces the first.
  static void beforeStore(rt::Runtime& runtime, std::function<void()> open);
  // The gate on the stage now, or null.
  static rt::Clip* shown();
  // The number asked for now (21 to 99, never a multiple of ten), 0 when no gate is up: the QA
  // runner's and the tests' way to answer.
  static int answer();
  // Types one digit, as a tap on its key does.
  static void press(int digit);
  // Takes the gate down without opening anything (tests, shutdown).
  static void close();
  // The number `n` in words in the language of BCP 47 tag `contentTag` (the digits when the
  // language has no spelled-out form).
  static std::string spellOut(int n, const std::string& contentTag);

 private:
  static void ask();
};

}  // namespace crosspromo
