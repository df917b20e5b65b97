#include "game/MenuBar.h"

#include <string>

#include "game/GameRoot.h"
#include "game/Sound.h"
#include "runtime/Trace.h"

namespace game::menubar {
namespace {

constexpr double kHoverGrowth = 0.05;

void grow(rt::DisplayObject& obj, double by) {
  obj.setScaleX(obj.scaleX() + by);
  obj.setScaleY(obj.scaleY() + by);
}

bool isMusicToggle(GameRoot& root, const rt::DisplayObject& obj) {
  auto* bar = root.clip("menubar");
  return bar && bar->getChildByName("snd_mc") == &obj;
}

void armHover(GameRoot& root, rt::DisplayObject& obj) {
  obj.addEventListener(rt::MouseEvent::MOUSE_OVER, "itemOverFun", [&root](rt::Event& e) { itemOverFun(root, e); });
}

void armButton(GameRoot& root, rt::Clip& button, const char* handlerId, void (*handler)(GameRoot&)) {
  button.setButtonMode(true);
  button.setMouseChildren(false);
  button.addEventListener(rt::MouseEvent::CLICK, handlerId, [&root, handler](rt::Event&) { handler(root); });
  armHover(root, button);
}

}  // namespace

void setUp(GameRoot& root) {
  rt::Clip& bar = root.findClip("menubar");
  bar.setVisible(false);
  armButton(root, root.findClip("setmenu01"), "setmenuFunc01", setmenuFunc01);
  armButton(root, bar.findClip("menubtn"), "gamesUrl", gamesUrl);
  armButton(root, bar.findClip("closeBtn"), "closeBtnFunc01", closeBtnFunc01);
  for (const char* toggle : {"snd_mc", "snd_mc1"}) {
    rt::Clip& clip = bar.findClip(toggle);
    clip.setButtonMode(true);
    armHover(root, clip);
  }
  root.addEventListener(rt::MouseEvent::MOUSE_DOWN, "music", [&root](rt::Event& e) { root.sounds().music(e); });
  root.addEventListener(rt::MouseEvent::MOUSE_DOWN, "musicFun1",
                        [&root](rt::Event& e) { root.sounds().musicFun1(e); });
}

void armMoreGamesButton(GameRoot& root) {
  rt::Clip& button = root.findClip("moregamesbtn");
  armHover(root, button);
  button.addEventListener(rt::MouseEvent::CLICK, "moregamesbtnfunc", [&root](rt::Event&) { moregamesbtnfunc(root); });
  placeMoreGamesIcon(root);
  if (rt::EventDispatcher* changes = root.LOC ? root.LOC->changes() : nullptr)
    changes->addEventListener(rt::Event::CHANGE, "moregamesbtn.readingOrder", [&root](rt::Event&) {
      if (root.clip("moregamesbtn")) placeMoreGamesIcon(root);
    });
}

void placeMoreGamesIcon(GameRoot& root) {
  // The icon comes before the words in the reading order: on their right in Arabic. Mirroring
  // the button's face (a pill, symmetric but for the icon) and the words' box about its middle
  // is its own inverse, so the face's scale tells which way it stands.
  rt::Clip& button = root.findClip("moregamesbtn");
  rt::DisplayObject* face = button.getChildByName("face");
  rt::TextField* txt = button.textField("txt");
  if (!face || !txt) return;
  const bool rightToLeft = root.LOC && root.LOC->rightToLeft();
  if ((face->scaleX() < 0) == rightToLeft) return;
  face->setScaleX(-face->scaleX());
  txt->setX(-(txt->x() + txt->width()));
}

// The tool in the hand goes out of sight while the bar is open, and comes back when it closes.
void setmenuFunc01(GameRoot& root) {
  root.find("setmenu01").setVisible(false);
  root.find("menubar").setVisible(true);
  root.sounds().clicksound();
  root.handAway.update(root);
}

void closeBtnFunc01(GameRoot& root) {
  showMenuButton(root);
  root.sounds().clicksound();
  root.handAway.update(root);
}

void showMenuButton(GameRoot& root) {
  root.find("setmenu01").setVisible(true);
  root.find("menubar").setVisible(false);
}

// Despite its name, the home button: back to the level selection. It stops no sound and leaves
// a held tool as it is.
void gamesUrl(GameRoot& root) {
  root.sounds().clicksound();
  const std::string label = root.currentLabel();
  rt::Stage& stage = root.runtime().stage();
  if (const int level = root.levelNamed(label)) {
    const StageHandlers& handlers = root.levels()[level - 1].handlers;
    stage.removeEventListener(rt::MouseEvent::MOUSE_UP, handlers.up);
    stage.removeEventListener(rt::MouseEvent::MOUSE_DOWN, handlers.down);
    stage.removeEventListener(rt::MouseEvent::MOUSE_MOVE, handlers.move);
  }
  root.findClip("maskanim").gotoAndPlay(2);
  showMenuButton(root);
  root.gotoAndStop("selectionpage");
}

void itemOverFun(GameRoot& root, rt::Event& event) {
  auto* over = dynamic_cast<rt::DisplayObject*>(event.currentTarget());
  if (!over) return;
  // At most one clip is enlarged, once. A pointer-over can come without a pointer-out before it
  // (a toggle's frame change replaces the child under the pointer), so the last one is restored
  // first.
  outFun(root);
  root.overMc = over->weak_from_this();
  grow(*over, kHoverGrowth);
  if (isMusicToggle(root, *over)) grow(*over, kHoverGrowth);
  root.runtime().stage().addEventListener(rt::MouseEvent::MOUSE_OUT, "outFun", [&root](rt::Event&) { outFun(root); });
}

// Scales are added and subtracted, never set, so the clip returns to the size it had.
void outFun(GameRoot& root) {
  if (auto over = root.overMc.lock()) {
    if (isMusicToggle(root, *over)) grow(*over, -kHoverGrowth);
    grow(*over, -kHoverGrowth);
  }
  root.overMc.reset();
  root.runtime().stage().removeEventListener(rt::MouseEvent::MOUSE_OUT, "outFun");
}

void moregamesbtnfunc(GameRoot& root) {
  root.sounds().clicksound();
  btnLinkHandler(root);
}

void btnLinkHandler(GameRoot& root, rt::Event* event) {
  rt::trace("more games");
  if (event) event->stopImmediatePropagation();
  root.adMob->setVisibility(false);
  root.lumivex->showMoreGamesApp(root);
}

}  // namespace game::menubar
