/*
 * Puts a test ad's clip on the stage, wires its buttons to the caller's actions and brings it back
 * on top at each frame. A full-screen ad also swallows the application's key presses. The handlers
 * hold a weak copy of alive_, so one that runs after the screen is gone returns without touching
 * it. The free functions imitate the player leaving and returning by deactivating and activating
 * the application.
 */
#include "ads/test/TestAdScreen.h"

#include "runtime/Runtime.h"

namespace ads::test {
namespace {

// Above the leave dialog's key handler and the cross-promotion library's.
constexpr int kKeyPriority = 1000;
// Gives each screen its own listener id, so taking one down leaves another's handlers in place.
int nextScreen = 0;

}  // namespace

TestAdScreen::TestAdScreen(rt::Runtime& runtime, std::string_view className, std::string name, Actions actions,
                           Kind kind)
    : runtime_(runtime), listenerId_("TestAdScreen#" + std::to_string(++nextScreen)) {
  clip_ = runtime_.library().create(className);
  clip_->setName(std::move(name));
  runtime_.stage().addChild(clip_);
  wire("closeBtn", actions.close);
  wire("visitBtn", actions.visit);
  std::weak_ptr<bool> alive = alive_;
  runtime_.frames().addEventListener(rt::Event::ENTER_FRAME, listenerId_, [this, alive](rt::Event&) {
    if (!alive.expired()) raise();
  });
  if (kind == Kind::Banner) return;
  auto close = actions.close;
  runtime_.app().addEventListener(
      rt::KeyboardEvent::KEY_DOWN, listenerId_,
      [this, alive, close](rt::Event& e) {
        if (alive.expired()) return;
        // The ad's view has the keys: the game never sees one while it is up.
        e.stopImmediatePropagation();
        e.preventDefault();
        if (static_cast<rt::KeyboardEvent&>(e).key != rt::Key::Back) return;
        // Back works only while the button shows: a rewarded ad hides it during its 5 s countdown,
        // and until then the key is swallowed without effect.
        rt::DisplayObject* button = clip_->getChildByName("closeBtn");
        if (close && button && button->visible()) close();
      },
      kKeyPriority);
}

TestAdScreen::~TestAdScreen() {
  *alive_ = false;
  runtime_.frames().removeEventListener(rt::Event::ENTER_FRAME, listenerId_);
  runtime_.app().removeEventListener(rt::KeyboardEvent::KEY_DOWN, listenerId_);
  if (clip_->parent()) clip_->parent()->removeChild(*clip_);
}

void TestAdScreen::raise() {
  rt::Stage& stage = runtime_.stage();
  if (clip_->parent() != &stage) return;
  // The last child is drawn on top: among four children the ad belongs at index 3, and it is moved
  // only when another child is there.
  if (&stage.getChildAt(stage.numChildren() - 1) != clip_.get()) stage.setChildIndex(*clip_, stage.numChildren() - 1);
}

void TestAdScreen::wire(std::string_view button, const std::function<void()>& action) {
  auto* clip = clip_->clip(button);
  // A banner passes no close action, so that button is left unwired.
  if (!clip || !action) return;
  clip->setButtonMode(true);
  clip->setMouseChildren(false);
  std::weak_ptr<bool> alive = alive_;
  // The action may destroy this screen; the handler keeps nothing of it afterwards.
  clip->addEventListener(rt::MouseEvent::CLICK, "testAd", [alive, action](rt::Event&) {
    if (!alive.expired()) action();
  });
}

void leaveAndComeBack(rt::Runtime& runtime, rt::Millis away) {
  runtime.app().deactivate();
  comeBackAfter(runtime, away);
}

void comeBackAfter(rt::Runtime& runtime, rt::Millis away) {
  rt::Runtime* rt = &runtime;
  // The callback holds the runtime and not the ad, so the application is activated even if the ad
  // has gone by then.
  runtime.juggler().delayedCall(away, [rt] { rt->app().activate(); });
}

}  // namespace ads::test
