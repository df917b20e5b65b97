// QA scripts over a small stage: a root with a screen, a button holding a label, a hidden panel,
// and an overlay on the stage; every command, path and number form the runner knows.
#include <sstream>

#include "FuzzSupport.h"
#include "runtime/Runtime.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"
#include "runtime/qa/ScriptRunner.h"

// Builds the stage, runs the input on it as one script and checks the form of a failure; a script
// that runs through passes without further checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietTrace();
  rt::Runtime runtime({}, {});
  auto root = std::make_shared<rt::Clip>();
  runtime.stage().addChild(root);
  auto screen = std::make_shared<rt::Clip>();
  screen->setName("playscreen");
  auto button = std::make_shared<rt::Clip>();
  button->setName("playBut");
  button->setX(200);
  button->addChild(std::make_shared<rt::Shape>(rt::VectorArt::filledRect({0, 0, 100, 50}, {255, 0, 0, 255})));
  // The handlers hold a raw pointer because the button stores them itself: a shared pointer here
  // would make it own itself and never be freed.
  button->addEventListener(rt::MouseEvent::MOUSE_DOWN, "grab", [b = button.get()](rt::Event&) { b->startDrag(true); });
  button->addEventListener(rt::MouseEvent::MOUSE_UP, "drop", [b = button.get()](rt::Event&) { b->stopDrag(); });
  auto label = std::make_shared<rt::TextField>();
  label->setName("txt");
  label->setText("hello");
  button->addChild(label);
  screen->addChild(button);
  root->addChild(screen);
  auto panel = std::make_shared<rt::Clip>();
  panel->setName("panel");
  panel->setVisible(false);
  root->addChild(panel);
  auto overlay = std::make_shared<rt::Clip>();
  overlay->setName("overlay");
  // Added beside the root, not below it, so scripts can also try names that lie outside the clip
  // the runner is given.
  runtime.stage().addChild(overlay);
  // `panel` is captured by reference, so this call must run while the function's locals live, that
  // is, during the script.
  runtime.juggler().delayedCall(rt::Millis(500), [&] { panel->setVisible(true); });

  std::ostringstream out;
  rt::ScriptRunner runner(runtime, *root, nullptr, out);
  if (auto failure = runner.run(fuzz::bytes(data, size), "fuzz.qa")) {
    fuzz::require(failure->line >= 1, "a failure names a line");
    fuzz::require(failure->message.rfind("fuzz.qa:" + std::to_string(failure->line) + ": ", 0) == 0,
                  "a failure message starts with the script and its line");
  }
  return 0;
}
