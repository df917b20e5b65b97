#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "gameplay/RubFeel.h"
#include "runtime/Clip.h"
#include "runtime/Geometry.h"
#include "runtime/Time.h"

namespace gameplay {

// The layers over a rub, drawn in a clip of their own above the dirt and below the tool: a short
// trail behind the finger; lather that builds where a soapy tool rubs and stays until the area is
// clean or rinsed; drops that splash from a wet tool; a burst of sparkles where an area comes
// clean. Every piece is an instance of a small clip class of the art (they share their drawings),
// and there are never more than a few dozen of them.
class RubEffects {
 public:
  using Feel = RubFeel;

  static constexpr size_t kTrailLength = 8;
  static constexpr rt::Millis kTrailLife{220};
  static constexpr size_t kMaxLatherPerArea = 36;
  static constexpr double kLatherSpacing = 16;  // stage units of rubbing between two bubbles
  static constexpr rt::Millis kGrow{150};
  static constexpr rt::Millis kPop{220};
  static constexpr size_t kMaxDrops = 24;
  static constexpr rt::Millis kDropLife{550};
  static constexpr int kSparkles = 8;
  static constexpr rt::Millis kSparkleLife{650};
  static constexpr double kRinseRadius = 60;

  // Makes a clip of an art class (null when the art lacks it).
  using Factory = std::function<rt::ClipPtr(const std::string& className)>;
  explicit RubEffects(Factory make);

  rt::Clip& layer() { return *layer_; }

  // The finger with a rubbing tool is at `at` (stage units): the trail follows it.
  void moved(rt::Point at, rt::Micros now);
  // The tool rubbed `area` at `at`: lather builds (Lather), drops splash and nearby lather goes
  // (Water); a dry tool leaves only its trail.
  void rubbed(const std::string& area, rt::Point at, Feel feel, rt::Micros now);
  // The area came clean: its lather pops and sparkles burst at `centre`.
  void cleaned(const std::string& area, rt::Point centre, rt::Micros now);
  // A few sparkles fly out from `at` (the bar's step).
  void twinkle(rt::Point at, int count, rt::Micros now);
  void advance(rt::Micros now);
  // Everything goes at once (the visit ends).
  void clear();

  size_t latherCount() const;
  size_t pieceCount() const { return layer_->numChildren(); }

 private:
  struct Bubble {
    rt::ClipPtr clip;
    std::string area;
    rt::Micros born;
    rt::Micros popped{-1};
  };
  struct Flying {
    rt::ClipPtr clip;
    rt::Point at, velocity;  // stage units, per second
    rt::Micros born;
    rt::Millis life;
    double spin;  // degrees per second
    bool falls;
  };
  struct TrailDot {
    rt::ClipPtr clip;
    rt::Micros born;
  };

  rt::Point local(rt::Point stagePoint) const;
  void pop(Bubble& b, rt::Micros now);
  rt::ClipPtr place(const std::string& cls, rt::Point stagePoint);

  Factory make_;
  rt::ClipPtr layer_;
  std::vector<TrailDot> trail_;
  size_t nextTrail_ = 0;
  std::deque<Bubble> lather_;
  std::vector<Flying> flying_;
  rt::Point lastLather_{-1e9, -1e9};
  uint32_t seed_ = 0x5eed;
  double random();  // 0..1, the same sequence every run
};

}  // namespace gameplay
