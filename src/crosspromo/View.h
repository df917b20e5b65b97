#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crosspromo/GameInfo.h"
#include "runtime/Clip.h"

namespace rt {
class Bitmap;
class Runtime;
class Stage;
class TextField;
}  // namespace rt

namespace crosspromo {

class MoreGamesApp;

// The more-games panel: the skin over the whole stage, eleven recycled row clips in one
// container whose y is the scroll position, scrolled by drag, fling and the arrow buttons.
class View {
 public:
  static constexpr int BTN_H = 128;
  static constexpr int BTN_BORDER_OFFSET = 75;
  static constexpr int BTN_SCROLL_SPD = 36;
  static constexpr int VISIBLE_BUTTONS_ON_SCREEN = 8;
  static constexpr double kDesignWidth = 1280;
  static constexpr double kDesignHeight = 960;
  using ClickFunction = std::function<void(const GameInfo&)>;

  // `close` runs when the close button is released while the panel shows.
  View(rt::Runtime& runtime, MoreGamesApp& app, ClickFunction click, std::function<void()> close);
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  void redraw(const std::vector<std::string>& list);
  // The record's picture came: only the rows showing it are drawn again.
  void iconArrived(const GameInfo& record);
  void show(rt::Stage& stage);
  // The skin is on the display list.
  bool visible() const;
  void setVisible(bool on);

  // What tests and the benchmark look at.
  rt::Clip& skin() const { return *_mc; }
  rt::Clip& cont() const { return *_cont; }
  int shiftY() const { return _shiftY; }
  int glbTop() const { return _glbTop; }
  double speedY() const { return _speedY; }
  bool scrolling() const { return _scrolling; }
  // The side of a row's icon in design units (its placeholder's).
  int iconSide() const { return iconSide_; }
  // The row clips show list indices glbTop() .. glbTop() + rowCount() - 1.
  static constexpr int rowCount() { return 11; }
  // The row clips top to bottom, and the list index each shows.
  std::vector<rt::Clip*> rows() const;
  int rowIndex(const rt::Clip& row) const;

 private:
  struct Row {
    rt::ClipPtr clip;
    int index = 0;
    GameInfo* record = nullptr;
    std::shared_ptr<rt::Bitmap> picture;
  };

  void drawRow(Row& row);
  void drawIcon(Row& row);
  void update();
  void advanceSpinner();
  void moveBy(double speed);
  void step(int d);
  void recycleTopToBottom();
  void recycleBottomToTop();
  void onStagePress(double y);
  void onStageRelease();
  void rowReleased(Row& row, rt::Event& e);
  void listenToStage(rt::Stage* stage);
  int listLength() const { return static_cast<int>(_arrGames.size()); }

  rt::Runtime& runtime_;
  MoreGamesApp& app_;
  ClickFunction click_;
  std::function<void()> close_;
  rt::ClipPtr _mc;
  rt::ClipPtr holder_;
  rt::ClipPtr _cont;
  int _btnH = 11;
  int _shiftY = 0;
  int _glbTop = 0;
  double _speedY = 0, _speedYMax = 0;
  int _mYLast = 0;
  bool _press = false, _pressLast = false;
  bool _scrolling = false;
  int _scrollSpeedEnterFrame = 0;
  Row* _objHit = nullptr;
  int _loadingCircleFrm = 1;
  int _loadingCircleFrmTotal = 20;
  std::vector<std::string> _arrGames;
  std::vector<std::unique_ptr<Row>> rows_;
  std::vector<Row*> _arrBtn;
  rt::Stage* _stage = nullptr;
  bool everShown_ = false;
  int iconSide_ = BTN_H;
};

}  // namespace crosspromo
