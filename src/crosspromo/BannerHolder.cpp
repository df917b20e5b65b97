/*
 * Turns a holder placed on a screen into a banner request. Arrival on the stage runs start(),
 * which lets place() measure the holder, choose the layout direction, scale the design values and
 * pass the resulting placement to the library's show function. Leaving the stage calls hide(). The
 * two library functions and the map of holders are shared by the whole class, so setLibrary has to
 * come before the first holder reaches the stage.
 */
#include "crosspromo/BannerHolder.h"

#include <cmath>

#include "runtime/Trace.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace crosspromo {
namespace {
constexpr std::string_view kListener = "Lumivex.holder";
}

// Any letter but 'h' reads the vertical column, and an unknown suffix gives 0.
double Lumivex::designValue(char typeLetter, std::string_view suffix) {
  struct Row {
    std::string_view suffix;
    double vertical, horizontal;
  };
  static constexpr Row kRows[] = {{"_b_w", 270, 800}, {"_b_h", 800, 270}, {"_c_x", 12, 64}, {"_c_y", 64, 12},
                                  {"_c_w", 248, 724}, {"_c_h", 724, 248}, {"_t_s", 235, 235}};
  for (const Row& r : kRows)
    if (r.suffix == suffix) return typeLetter == 'h' ? r.horizontal : r.vertical;
  return 0;
}

void Lumivex::setLibrary(std::function<void(const BannerPlacement&)> show, std::function<void()> hide) {
  show_ = std::move(show);
  hide_ = std::move(hide);
}

void Lumivex::registerWith(rt::SymbolLibrary& library) { library.registerClass<Lumivex>(std::string(kClassName)); }

Lumivex::Lumivex(std::shared_ptr<const rt::Timeline> timeline) : rt::Clip(std::move(timeline)) {
  addEventListener(rt::Event::ADDED_TO_STAGE, kListener, [this](rt::Event&) { start(); });
}

Lumivex::~Lumivex() = default;

void Lumivex::start() {
  // Both stage listeners remove themselves, so a holder put back on the stage asks for no banner
  // until show() is called.
  removeEventListener(rt::Event::ADDED_TO_STAGE, kListener);
  addEventListener(rt::Event::REMOVED_FROM_STAGE, kListener, [this](rt::Event&) {
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, kListener);
    try {
      hide();
    } catch (const std::exception&) {
    }
  });
  place(true);
}

void Lumivex::place(bool registerIt) {
  rt::Clip* btn = clip("lumivex_btn");
  if (!btn) {
    rt::trace("[lumivex] banner holder without lumivex_btn");
    return;
  }
  // Measured before the scale goes back to 1, so the button takes over the stretched size. A
  // square holder counts as vertical.
  const double w = width(), h = height();
  setScaleX(1);
  setScaleY(1);
  btn->setWidth(w);
  btn->setHeight(h);
  btn->DisplayObject::setVisible(false);
  type = w > h ? "horizontal" : "vertical";
  const char t = type[0];
  const double rw = btn->width() / designValue(t, "_b_w"), rh = btn->height() / designValue(t, "_b_h");
  BannerPlacement p;
  p.type = type;
  p.x = 0;
  p.y = 0;
  p.width = width();
  p.height = height();
  p.holder = this;
  // A 400 by 135 holder is horizontal with both ratios 0.5, so the container starts at 32, 6 and
  // measures 362 by 124, and the thumbnail is 117.
  p.containerX = std::floor(designValue(t, "_c_x") * rw);
  p.containerY = std::floor(designValue(t, "_c_y") * rh);
  p.containerWidth = std::floor(designValue(t, "_c_w") * rw);
  p.containerHeight = std::floor(designValue(t, "_c_h") * rh);
  p.thumbSize = std::floor(designValue(t, "_t_s") * rh);
  if (show_) show_(p);
  // Keyed by the parent's name: a later holder under an equally named parent replaces this one.
  if (registerIt && parent()) instances_[parent()->name()] = weak_from_this();
}

void Lumivex::show() { place(false); }

void Lumivex::hide() {
  if (!hide_) return;
  try {
    hide_();
  } catch (const std::exception&) {
  }
}

Lumivex* Lumivex::getInstance(const rt::Clip& clip) {
  auto it = instances_.find(clip.name());
  if (it == instances_.end()) return nullptr;
  // A destroyed holder gives null; the returned pointer does not keep a living one alive.
  return dynamic_cast<Lumivex*>(it->second.lock().get());
}

void Lumivex::setVisible(bool on) {
  rt::trace(on ? "[lumivex] set visible true" : "[lumivex] set visible false");
  rt::Clip::setVisible(on);
}

}  // namespace crosspromo
