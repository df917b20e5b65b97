/*
 * Shows the more-games list with a fixed pool of row clips, scrolled by drag, fling or arrow. Each
 * frame update() turns the pointer or a held arrow into a speed, moveBy() cuts it into steps, and
 * step() shifts _cont and has two rows at a time moved from one end to the other, where drawRow()
 * gives them their new game. _shiftY tells when rows are due to move and _glbTop is the first
 * row's game index; these, _cont's y and the order of _arrBtn must change together. Start with
 * show(), which supplies the stage that setVisible() needs.
 */
#include "crosspromo/View.h"

#include <algorithm>
#include <cmath>

#include "crosspromo/MoreGamesApp.h"
#include "crosspromo/localization/LocLUMIVEX.h"
#include "runtime/Bitmap.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace crosspromo {
namespace {

constexpr int kTop = 3 * View::BTN_H;  // _cont y with the list at its top

void writeKey(rt::Runtime& runtime, rt::TextField* field, std::string_view key) {
  if (field) LocLUMIVEX::INS(runtime).locText(*field, key, 1, true, LocLUMIVEX::CASE_UP);
}

rt::Clip* child(const rt::Clip& parent, std::string_view name) { return parent.clip(name); }

}  // namespace

View::View(rt::Runtime& runtime, MoreGamesApp& app, ClickFunction click, std::function<void()> close)
    : runtime_(runtime), app_(app), click_(std::move(click)), close_(std::move(close)) {
  _mc = runtime.library().create("McMoreGamesAppSkin");
  _mc->setName("moreGamesApp");
  holder_ = std::make_shared<rt::Clip>();
  holder_->setName("rows");
  holder_->setY(-2 * BTN_H - 12);
  // Depth 1 puts the rows over the skin's first child and under the rest of it; the min keeps the
  // index valid for a skin without children.
  _mc->addChildAt(holder_, std::min<size_t>(1, _mc->numChildren()));
  _cont = std::make_shared<rt::Clip>();
  _cont->setName("cont");
  _cont->setY(kTop);
  holder_->addChild(_cont);
  _shiftY = 4 * BTN_H;

  // rows_ owns the rows and keeps its order, while _arrBtn holds the same rows from top to bottom
  // and is rotated by scrolling. The handlers capture the Row's address, which the rotation does
  // not change.
  for (int i = 0; i < _btnH; ++i) {
    auto row = std::make_unique<Row>();
    row->clip = runtime.library().create("McMoreGamesAppBtn");
    row->clip->setName("btn" + std::to_string(i));
    row->clip->setY(i * BTN_H);
    row->clip->setMouseChildren(false);
    row->clip->setButtonMode(true);
    row->index = i;
    _cont->addChild(row->clip);
    Row* r = row.get();
    drawRow(*r);
    if (auto* install = child(*r->clip, "btnInstall")) writeKey(runtime, install->textField("txt"), LocLUMIVEX::IDS_TR_INSTALL);
    if (auto* badge = child(*r->clip, "featured")) writeKey(runtime, badge->textField("txt"), LocLUMIVEX::IDS_TR_NEW);
    r->clip->addEventListener(rt::MouseEvent::MOUSE_DOWN, "View.rowPress", [this, r](rt::Event&) { _objHit = r; });
    r->clip->addEventListener(rt::MouseEvent::MOUSE_UP, "View.rowRelease", [this, r](rt::Event& e) { rowReleased(*r, e); });
    _arrBtn.push_back(r);
    rows_.push_back(std::move(row));
  }
  if (rt::Clip* ico = child(*_arrBtn.front()->clip, "ico"); ico && ico->numChildren()) {
    const rt::DisplayObject& skeleton = ico->getChildAt(0);
    iconSide_ = std::max(1, static_cast<int>(std::ceil(std::max(skeleton.width(), skeleton.height()))));
  }

  rt::Clip& head = _mc->findClip("mcHead");
  writeKey(runtime, head.textField("txt"), LocLUMIVEX::IDS_TR_MORE_GAMES);
  auto arrow = [this](std::string_view name, int speed) {
    rt::Clip& btn = _mc->findClip(name);
    btn.setButtonMode(true);
    btn.addEventListener(rt::MouseEvent::MOUSE_DOWN, "View.arrow", [this, speed](rt::Event& e) {
      _scrollSpeedEnterFrame = speed;
      // Keeps the press from the stage listener: it would set _press, and update() would then
      // replace the arrow's speed with the pointer's movement.
      e.stopPropagation();
    });
  };
  arrow("btnUp", -BTN_SCROLL_SPD);
  arrow("btnDown", BTN_SCROLL_SPD);
  rt::Clip& closeBtn = head.findClip("btnClose");
  closeBtn.setButtonMode(true);
  closeBtn.addEventListener(rt::MouseEvent::MOUSE_UP, "View.close", [this](rt::Event&) {
    if (close_) close_();
  });

  runtime.frames().addEventListener(rt::Event::ENTER_FRAME, "MoreGames.View", [this](rt::Event&) { update(); });
  _mc->setVisible(false);
}

View::~View() {
  // The frame and stage listeners hold `this`, so they must go before the view does.
  runtime_.frames().removeEventListener(rt::Event::ENTER_FRAME, "MoreGames.View");
  listenToStage(nullptr);
  if (_mc->parent()) _mc->parent()->removeChild(*_mc);
}

std::vector<rt::Clip*> View::rows() const {
  std::vector<rt::Clip*> out;
  for (Row* r : _arrBtn) out.push_back(r->clip.get());
  return out;
}

int View::rowIndex(const rt::Clip& row) const {
  for (Row* r : _arrBtn)
    if (r->clip.get() == &row) return r->index;
  return -1;
}

void View::redraw(const std::vector<std::string>& list) {
  _arrGames = list;
  for (Row* r : _arrBtn) drawRow(*r);
}

// Matched by the record's address, the one getGameInfo() returned. A game with no row at the
// moment matches nothing and gets its icon from drawRow() when it scrolls in.
void View::iconArrived(const GameInfo& record) {
  for (Row* r : _arrBtn)
    if (r->record == &record) drawIcon(*r);
}

void View::drawRow(Row& row) {
  rt::Clip& c = *row.clip;
  rt::TextField* title = c.textField("txtTitle");
  if (row.index >= listLength()) {
    c.setVisible(false);
    row.record = nullptr;
    if (title) title->setText("");
    return;
  }
  GameInfo* info = row.index >= 0 ? app_.getGameInfo(row.index) : nullptr;
  if (!info) {
    c.setVisible(false);
    // Without a record the row ignores taps and iconArrived() passes it over.
    row.record = nullptr;
    return;
  }
  c.setVisible(true);
  row.record = info;
  if (title) title->setText(info->title);
  if (auto* badge = child(c, "featured")) badge->setVisible(info->featured != 0);
  drawIcon(row);
}

void View::drawIcon(Row& row) {
  rt::Clip* ico = child(*row.clip, "ico");
  rt::Clip* spinner = child(*row.clip, "loadingCircle");
  if (!ico) return;
  rt::DisplayObject* skeleton = ico->numChildren() ? &ico->getChildAt(0) : nullptr;
  // Back to the loading look first: the row may have just changed games, and the former game's
  // icon must not stay while the new one is loading.
  if (skeleton) skeleton->setVisible(true);
  if (spinner) spinner->setVisible(true);
  if (row.picture && row.picture->parent()) row.picture->parent()->removeChild(*row.picture);
  if (row.picture) row.picture->setBitmapData(nullptr);  // a picture the panel let go is not held here
  const GameInfo* info = row.record;
  if (!info || !info->icon_loaded || !info->icon_bmp) return;
  if (!row.picture) row.picture = std::make_shared<rt::Bitmap>();
  // A picture read again from the icon's file reuses the texture of the first read.
  row.picture->setBitmapData(info->icon_bmp, info->icon_file_pixels);
  row.picture->setSmoothing(true);
  row.picture->setScaleX(1);
  row.picture->setScaleY(1);
  if (skeleton) {
    row.picture->setX(skeleton->x());
    row.picture->setY(skeleton->y());
    row.picture->setWidth(skeleton->width());
    row.picture->setHeight(skeleton->height());
    skeleton->setVisible(false);
  }
  // Added after the skeleton, which so remains child 0, where the next drawIcon() looks for it.
  ico->addChild(row.picture);
  if (spinner) spinner->setVisible(false);
}

void View::advanceSpinner() {
  // Frames run from 1 to one below the total: with a total of 12, 11 is followed by 1. One counter
  // serves the rows, so their spinners turn in step.
  if (++_loadingCircleFrm >= _loadingCircleFrmTotal) _loadingCircleFrm = 1;
  for (Row* r : _arrBtn)
    if (auto* spinner = child(*r->clip, "loadingCircle"); spinner && spinner->visible()) spinner->gotoAndStop(_loadingCircleFrm);
}

void View::update() {
  if (!visible()) return;
  const int n = listLength();
  if (_scrollSpeedEnterFrame != 0) _speedY = _scrollSpeedEnterFrame;
  rt::Clip& up = _mc->findClip("btnUp");
  rt::Clip& down = _mc->findClip("btnDown");
  up.setVisible(n > VISIBLE_BUTTONS_ON_SCREEN && _cont->y() < kTop);
  down.setVisible(n > VISIBLE_BUTTONS_ON_SCREEN && _cont->y() > std::trunc(-BTN_H * (n - 9) + 153.6));

  // Before the early return below, as the spinners must turn while the list rests.
  advanceSpinner();

  const int y = static_cast<int>(std::trunc(_stage ? _stage->mouseY() : 0));
  if (_press) {
    _speedY = _mYLast - y;
    _mYLast = y;
    // The strongest recent drag is kept and halved each frame, and the first frame after release
    // takes it as the fling's speed. A last drag of 12 thus starts the fling at 6, which then
    // loses a tenth per frame until it is below 1.
    if (std::abs(_speedY) > std::abs(_speedYMax)) _speedYMax = _speedY;
  } else {
    _speedY *= 0.9;
  }
  if (_pressLast && !_press) _speedY = _speedYMax;
  _pressLast = _press;
  _speedYMax *= 0.5;
  // Smaller movements still count as a tap; once this is set, rowReleased() opens nothing.
  if (_press && std::abs(_speedY) > 3) _scrolling = true;
  if (std::abs(_speedY) < 1) return;
  moveBy(_speedY);
}

void View::moveBy(double speed) {
  const int dir = speed > 0 ? 1 : -1;
  // step() moves at most one pair of rows per call, so a fast fling goes in pieces: a speed of 2.5
  // * BTN_H makes two steps of a row and one of half a row.
  while (std::abs(speed) >= BTN_H) {
    step(dir * BTN_H);
    speed -= dir * BTN_H;
  }
  step(static_cast<int>(std::trunc(speed)));
}

void View::step(int d) {
  const int n = listLength();
  _cont->setY(_cont->y() - d);
  _shiftY -= d;
  // A list that fits the pool never has rows moved, so its end stop is here. (9 - n) * BTN_H is
  // the same bottom as in recycleTopToBottom(), and _shiftY stays one BTN_H below _cont's y, as it
  // is after the stop at the top.
  if (n <= _btnH && _shiftY < (8 - n) * BTN_H + BTN_BORDER_OFFSET) {
    _shiftY = (8 - n) * BTN_H + BTN_BORDER_OFFSET;
    _cont->setY((9 - n) * BTN_H + BTN_BORDER_OFFSET);
  }
  // A pair of rows moved takes two rows off the count. At either end the recycle functions preset
  // four rows instead, which the correction turns into two: right at the threshold, so the next
  // step outward is stopped again.
  if (_shiftY < -2 * BTN_H) {
    recycleTopToBottom();
    _shiftY += 2 * BTN_H;
  }
  if (_shiftY > 2 * BTN_H) {
    recycleBottomToTop();
    _shiftY -= 2 * BTN_H;
  }
}

void View::recycleTopToBottom() {
  const int n = listLength();
  if (_btnH + _glbTop >= n) {
    _shiftY = -4 * BTN_H;
    // Puts the last row, n - 1, at (n - 1) - (n - 9) = 8 rows below holder_'s origin, whatever n
    // is, plus the border offset.
    const double bottom = -BTN_H * (n - 9) + BTN_BORDER_OFFSET;
    if (_cont->y() < bottom) _cont->setY(bottom);
    return;
  }
  for (int i = 0; i < 2; ++i) {
    ++_glbTop;
    Row* first = _arrBtn.front();
    first->clip->setY(first->clip->y() + _btnH * BTN_H);
    // Keeps each clip at index * BTN_H within _cont. With a pool of 12 and _glbTop going from 0 to
    // 1, row 0 gets index 12 and moves down 12 rows. If the list has 13 games, the second row gets
    // index 13 and drawRow() hides it.
    first->index = _glbTop + _btnH - 1;
    drawRow(*first);
    _arrBtn.erase(_arrBtn.begin());
    _arrBtn.push_back(first);
  }
}

void View::recycleBottomToTop() {
  if (_glbTop <= 0) {
    _cont->setY(kTop);
    _shiftY = 4 * BTN_H;
    return;
  }
  for (int i = 0; i < 2; ++i) {
    --_glbTop;
    Row* last = _arrBtn.back();
    last->clip->setY(last->clip->y() - _btnH * BTN_H);
    last->index = _glbTop;
    drawRow(*last);
    _arrBtn.pop_back();
    _arrBtn.insert(_arrBtn.begin(), last);
  }
}

void View::onStagePress(double y) {
  if (_press) return;
  _press = true;
  // Measures the first drag from the press itself, not from where the last drag ended.
  _mYLast = static_cast<int>(std::trunc(y));
  _speedYMax = 0;
}

void View::onStageRelease() {
  _scrollSpeedEnterFrame = 0;
  _press = false;
  _scrolling = false;
}

void View::rowReleased(Row& row, rt::Event& e) {
  if (_objHit != &row || _scrolling || !row.record) return;
  // A copy, so click_ keeps its record whatever it does to the rows or the list.
  GameInfo record = *row.record;
  _scrollSpeedEnterFrame = 0;
  _press = false;
  _scrolling = false;
  // The stage's release handler will not run after this, which is why its three resets are
  // repeated above.
  e.stopPropagation();
  if (click_) click_(record);
}

void View::listenToStage(rt::Stage* stage) {
  if (_stage) {
    _stage->removeEventListener(rt::MouseEvent::MOUSE_DOWN, "MoreGames.View");
    _stage->removeEventListener(rt::MouseEvent::MOUSE_UP, "MoreGames.View");
  }
  _stage = stage;
  if (!_stage) return;
  _stage->addEventListener(rt::MouseEvent::MOUSE_DOWN, "MoreGames.View", [this](rt::Event& e) {
    onStagePress(static_cast<rt::MouseEvent&>(e).stageY);
  });
  _stage->addEventListener(rt::MouseEvent::MOUSE_UP, "MoreGames.View", [this](rt::Event&) { onStageRelease(); });
}

void View::show(rt::Stage& stage) {
  // First, because setVisible() scales the skin to _stage and adds it there; with no stage the
  // panel would stay off screen.
  listenToStage(&stage);
  setVisible(true);
}

bool View::visible() const { return _mc->parent() != nullptr; }

void View::setVisible(bool on) {
  if (on) {
    everShown_ = true;
    _mc->setVisible(true);
    _mc->setX(0);
    LocLUMIVEX::INS(runtime_).loadCookiesOrUseOSlangOrSetDefault();
    if (_stage) {
      _mc->setScaleX(_stage->stageWidth() / kDesignWidth);
      _mc->setScaleY(_stage->stageHeight() / kDesignHeight);
      _stage->addChild(_mc);
    }
  } else {
    if (!everShown_) return;
    _mc->setVisible(false);
    _mc->setX(5000);
    if (_mc->parent()) _mc->parent()->removeChild(*_mc);
  }
  // A drag, fling or held arrow does not carry over to the next showing; the scroll position does.
  _speedY = _speedYMax = 0;
  _scrollSpeedEnterFrame = 0;
  _press = _pressLast = _scrolling = false;
}

}  // namespace crosspromo
