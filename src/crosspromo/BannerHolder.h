#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "crosspromo/BannerCarousel.h"
#include "runtime/Clip.h"

namespace crosspromo {

// The banner holder a screen designer places (library class "Lumivex"): its child button
// `lumivex_btn` marks the banner's area; on the stage it asks the library for a banner there,
// horizontal when wider than high, with the container and thumbnail scaled from the design values.
class Lumivex : public rt::Clip {
 public:
  static constexpr std::string_view kClassName = "Lumivex";
  // The design values, by the type's first letter and a suffix ("_b_w" ...).
  static double designValue(char typeLetter, std::string_view suffix);

  // What the holders call: the library's `show` and `hide`.
  static void setLibrary(std::function<void(const BannerPlacement&)> show, std::function<void()> hide);
  // Registers the class with the library, so placed holders are of this type.
  static void registerWith(rt::SymbolLibrary& library);

  explicit Lumivex(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~Lumivex() override;

  std::string type;
  // Measures again and asks for a banner of the present size.
  void show();
  static void hide();
  // The holder registered under the clip's instance name, or null.
  static Lumivex* getInstance(const rt::Clip& clip);
  // Writes "[lumivex] set visible …" to the trace, then sets it.
  void setVisible(bool on);

 private:
  void start();
  void place(bool registerIt);

  static inline std::function<void(const BannerPlacement&)> show_;
  static inline std::function<void()> hide_;
  static inline std::map<std::string, std::weak_ptr<rt::DisplayObject>, std::less<>> instances_;
};

}  // namespace crosspromo
