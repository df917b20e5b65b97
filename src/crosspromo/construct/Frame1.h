#pragma once

#include <functional>
#include <memory>
#include <string>

#include "crosspromo/utils/LoadThumb.h"
#include "runtime/Clip.h"

namespace crosspromo {

// One banner icon that can be tapped: its picture from the uploads folder in `thumb`, and what a
// tap reports.
class Frame1 : public rt::Clip {
 public:
  struct Values {
    std::string game_id;
    std::string icon;  // the picture's address
    std::string udid;
    std::string campaign_id;
    std::string market;
    long long master_id = 0;
    double size = 140;
  };

  Frame1(rt::Runtime& runtime, Values values);
  // Starts loading; `arrived` runs when the picture is there, before it is put in place.
  void load(std::function<void()> arrived);

  const std::string& game_id() const { return values_.game_id; }
  const std::string& campaign_id() const { return values_.campaign_id; }
  const Values& values() const { return values_; }
  bool hasPicture() const { return loader_.picture() != nullptr; }
  // The picture's size from now on, also for one that arrives later.
  void setSize(double size);
  double size() const { return values_.size; }
  // A release on the frame.
  void onTap(std::function<void(Frame1&)> tap) { tap_ = std::move(tap); }
  rt::Clip& thumb() const { return *thumb_; }

  // Takes the frame off whatever shows it.
  void detach();

 private:
  Values values_;
  rt::ClipPtr thumb_;
  LoadThumb loader_;
  std::function<void(Frame1&)> tap_;
};

}  // namespace crosspromo
