#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "localization/Localization.h"

namespace localization {

// The game's keys in declaration order. Each constant is named like its key and holds it.
#define SUDSY_GAME_KEYS(X)                                                                                    \
  X(IDS_TR_PLAY) X(IDS_TR_MORE_GAMES) X(IDS_TR_NEXT) X(IDS_TR_SKIP) X(IDS_TR_PLAY_MORE) X(IDS_TR_SHOW)         \
  X(IDS_TR_RESET) X(IDS_TR_REPLAY) X(IDS_TR_PRINT) X(IDS_TR_SAVE) X(IDS_TR_MORE_GIRL_GAMES) X(IDS_TR_HELP)    \
  X(IDS_TR_MENU) X(IDS_TR_START) X(IDS_TR_TIME) X(IDS_TR_SCORE) X(IDS_TR_HINT) X(IDS_TR_HINTS)                 \
  X(IDS_TR_COOKING_GAMES) X(IDS_TR_DRESS_UP_GAMES) X(IDS_TR_TIMES_UP) X(IDS_TR_WELL_DONE) X(IDS_TR_BACK)       \
  X(IDS_TR_TRY_AGAIN) X(IDS_TR_ON) X(IDS_TR_OFF) X(IDS_TR_DONE) X(IDS_TR_PLAY_AGAIN) X(IDS_TR_HAPPINESS_BAR)   \
  X(IDS_TR_RANDOM) X(IDS_TR_RATE_US) X(IDS_TR_RATE_AND_COMMENT) X(IDS_TR_RATE_NOW) X(IDS_TR_NOT_NOW)           \
  X(IDS_TR_DO_NOT_ASK_AGAIN) X(IDS_TR_WALLPAPER_SUCCESS) X(IDS_TR_LOADING) X(IDS_TR_PLEASE_WAIT)               \
  X(IDS_TR_EXIT_THE_GAME) X(IDS_TR_YES) X(IDS_TR_NO) X(IDS_TR_RESUME_THE_GAME) X(IDS_TR_LEAVE_THE_GAME)        \
  X(IDS_TR_TAP_HERE_TO_RESUME) X(IDS_TR_TAP) X(IDS_TR_LEVEL) X(IDS_TR_RATE_DO_YOU_LIKE_THIS_GAME)              \
  X(IDS_TR_RATE_SORRY_TEXT) X(IDS_TR_RATE_LEAVE_YOUR_MESSAGE) X(IDS_TR_CANCEL) X(IDS_TR_SEND)                  \
  X(IDS_TR_THANK_YOU) X(IDS_TR_RATE_US_IF_YOU_LIKE_THIS_GAME) X(IDS_TR_RATE_SEND_COMMENT)                      \
  X(IDS_TR_RATE_TYPE_YOUR_MESSAGE) X(IDS_TR_HISTORY) X(IDS_TR_LOAD) X(IDS_TR_WALLPAPER) X(IDS_TR_PHOTO_ALBUM)  \
  X(IDS_TR_OK) X(IDS_TR_CLOSE) X(IDS_TR_EASY) X(IDS_TR_HARD) X(IDS_TR_MEDIUM) X(IDS_TR_CHOOSE_A_SLOT)          \
  X(IDS_TR_CONTINUE) X(IDS_TR_STORE) X(IDS_TR_MARKET) X(IDS_TR_CHOOSE_AN_IMAGE) X(IDS_TR_BACKGROUND)           \
  X(IDS_TR_FANTASTIC) X(IDS_TR_FABULOUS) X(IDS_TR_GREAT_JOB) X(IDS_TR_VERY_GOOD) X(IDS_TR_NICE)                \
  X(IDS_TR_AMAZING) X(IDS_TR_AWESOME) X(IDS_TR_EXCELLENT) X(IDS_TR_GREAT_WORK) X(IDS_TR_VERY_NICE)             \
  X(IDS_TR_OVERWRITE) X(IDS_TR_PRIVACY_CONNECT)

// The game's singleton: its keys and the languages of the table that have a game file.
class TranslateClass : public Localization {
 public:
#define SUDSY_KEY_CONSTANT(key) static constexpr std::string_view key = #key;
  SUDSY_GAME_KEYS(SUDSY_KEY_CONSTANT)
#undef SUDSY_KEY_CONSTANT

  // The key constants in declaration order.
  static const std::vector<std::string_view>& keys();

  // The first one constructed becomes instance(); it registers the languages and picks one.
  explicit TranslateClass(rt::Runtime& runtime, PickerFactory picker = {},
                          languages::LanguageTable table = languages::shipped());
  ~TranslateClass() override;
  static std::unique_ptr<TranslateClass> create(rt::Runtime& runtime, PickerFactory picker = {},
                                                languages::LanguageTable table = languages::shipped());

  // The first TranslateClass constructed in the current run (while it lives), else null.
  static TranslateClass* instance();

 private:
  struct Instance;
  // The run's record of its first engine; shared, since an engine may outlive its runtime.
  std::shared_ptr<Instance> run_;
};

}  // namespace localization
