#pragma once

#include <functional>
#include <string_view>

#include "runtime/Clip.h"
#include "runtime/TextField.h"

namespace services {

// Places the text of a translation key into a field, fitted to it: line limit, whether the
// placement is recorded for redraws, case mode ("caseNo", "caseUp", "caseLow", "caseUpFirst"),
// and centring.
using LocText = std::function<void(rt::TextField& tf, std::string_view dicKey, int maxLine, bool setY,
                                   std::string_view toCase, bool toCenter)>;

// The game's localization singleton as the shell uses it.
class Localization {
 public:
  virtual ~Localization() = default;
  virtual void locText(rt::TextField& tf, std::string_view dicKey, int maxLine = 3, bool setY = true,
                       std::string_view toCase = "caseNo", bool toCenter = true) = 0;
  // The language picker (redraws every placed text first); null when there is none.
  virtual rt::DisplayObjectPtr mcComboBox() = 0;
  // Whether the current language reads right to left: dialogs then mirror their button order.
  virtual bool rightToLeft() const { return false; }
  // Sends Event::CHANGE after each change of language, for what places itself in the reading
  // direction while it is shown; null where languages do not change.
  virtual rt::EventDispatcher* changes() { return nullptr; }
};

// The run's localization singleton as clips out of the root's reach (a loading overlay the ad
// manager puts on the stage) find it in the run's context: the game's engine fills it in when
// it is the run's first, and empties it when it goes.
struct LocalizationSingleton {
  LocText locText;
};

// Where the engine cannot start (no language files) or is not wired in: writes "!!!KEY!!!", as
// the engine does for a key it lacks, so that a label with no dictionary behind it is obvious on
// screen.
class LocalizationAbsent : public Localization {
 public:
  void locText(rt::TextField& tf, std::string_view dicKey, int maxLine, bool setY, std::string_view toCase,
               bool toCenter) override;
  rt::DisplayObjectPtr mcComboBox() override { return nullptr; }
};

}  // namespace services
