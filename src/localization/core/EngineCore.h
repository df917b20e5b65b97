#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "languages/LanguageTable.h"
#include "localization/core/DictionaryCore.h"
#include "runtime/EventDispatcher.h"

namespace rt {
class Clip;
class DisplayObject;
class Runtime;
class TextField;
struct TextFormat;
}  // namespace rt

namespace localization::core {

// One registered language. `short` and `long` are C++ keywords, hence the trailing underscore.
class Language {
 public:
  Language(std::string strFile, std::string iconLabel, std::string shortCode, std::string longName)
      : strFile(std::move(strFile)), iconLabel(std::move(iconLabel)), short_(std::move(shortCode)),
        long_(std::move(longName)) {}
  virtual ~Language() = default;

  std::string strFile;    // the decoded file, parsed at every change to this language
  std::string iconLabel;  // frame label of the flag
  // Upper-case code: stored choice, device match, size step. Two letters, except for a region
  // variant whose region would collide with another language's code ("ES-AR", "EN-US").
  std::string short_;
  std::string long_;      // display name
};

// What the game's and the library's engines share: the language table and choice, text
// fitting and the redraw lists. Subclasses supply the case rule that differs and the hooks.
class EngineCore : public DictionaryCore {
 public:
  static constexpr std::string_view MENU_ALIGNMENT_LEFT = "menuAlignmentLeft";
  static constexpr std::string_view MENU_ALIGNMENT_CENTER = "menuAlignmentCenter";
  static constexpr std::string_view CASE_NO = "caseNo";
  static constexpr std::string_view CASE_UP = "caseUp";
  static constexpr std::string_view CASE_LOW = "caseLow";
  static constexpr std::string_view CASE_UP_FIRST = "caseUpFirst";
  static constexpr std::string_view CASE_UP_FIRST_ALL = "caseUpFirstAll";
  static constexpr int WIDTH_MARGIN = 0;
  // Longest text that is fitted; beyond it the text is cut (no field shows that much).
  static constexpr size_t kMaxFittedBytes = 4096;
  // Fits remembered per engine; the memory is emptied when it is full.
  static constexpr size_t kFitCacheEntries = 4096;
  // Layouts a fit makes beyond its first, to confirm the sizes its measurements predict.
  static constexpr int kMaxFitLayouts = 8;
  // The stored choice, shared by both engines.
  static constexpr std::string_view kRecordName = "localization";
  static constexpr std::string_view kRecordKey = "loc";

  ~EngineCore() override;

  void loadCookiesOrUseOSlangOrSetDefault();
  // Applies one of languages(); anything else is ignored.
  void changeLang(const Language& language);
  void redrawEveryNseconds(double seconds, int framesPerSecond = 30);
  void mcToBtn(rt::Clip& clip);

  void locText(rt::TextField& tf, std::string_view dicKey, int maxLine = 3, bool setY = true,
               std::string_view toCase = CASE_NO, bool toCenter = true);
  void lcTxt(rt::TextField& tf, std::string_view dicKey, int maxLine = 3, std::string_view toCase = CASE_NO);
  void writeInArea(rt::TextField& field, std::string text, int maxLines = 1, int startSize = -1,
                   bool centerIt = true, bool registerIt = true, bool skipAreaList = false);
  void redrawTextFieldsText();
  void redrawAreas();
  // Fits are remembered by everything they depend on, so a switch back into a language lays out
  // nothing again; off, every fit is computed afresh (the results are the same).
  void setFitCacheEnabled(bool enabled);
  // Fits every text a change into `language` would redraw, as the change fits it, into the
  // remembered fits, leaving what is shown alone: the change then lays out nothing, and the text
  // engine has loaded the language's fonts at the sizes it needs. Traces nothing.
  void rehearse(const Language& language);
  // From the second frame on after this call, the frames rehearse every language in the order of
  // languages() (the current one too) for the texts placed by then, a few texts a frame until
  // `budget` has passed (one at least), so that a first change into any of them costs what a
  // change back costs. A call during a pass starts it again.
  static constexpr std::chrono::microseconds kRehearsalBudget{3000};
  void rehearseOnIdleFrames(std::chrono::microseconds budget = kRehearsalBudget);
  // Languages of the pass not rehearsed whole yet.
  size_t rehearsalsLeft() const;

  // `text` after this engine's case mode `toCase`; unknown modes leave it unchanged.
  std::string applyCase(std::string text, std::string_view toCase) const;

  const std::vector<std::unique_ptr<Language>>& languages() const { return _arrLang; }
  const Language* langNow() const { return _langNow; }
  // The font-size step of the current language, and the one a fitted field gets: none for a
  // field written in a language of its own (the picker's names), else the current one's.
  int sizeStep() const;
  int sizeStepFor(const rt::TextField& field) const;
  // The case rules of the current language for the text engine's case mapping ("" neutral).
  const char* caseLocale() const;
  // Whether the current language reads right to left (dialogs mirror their layout).
  bool rightToLeft() const;
  // The BCP 47 tag a language's text is shaped in: its row's, else its flag label.
  std::string contentTagOf(const Language& language) const;
  // The table the engine's languages came from (the shipped one until registerLanguages).
  languages::LanguageTable table() const { return table_; }

 protected:
  using FieldRef = std::weak_ptr<rt::DisplayObject>;

  // Placement record of a keyed text.
  struct Placement {
    std::string key;
    int centreLine = 0;
    int maxLine = 0;
    std::string toCase;
    int startSize = 0;
    bool toCenter = true;
  };
  // Record of a directly fitted text.
  struct Area {
    std::string text;
    double centreLine = 0;
    int maxLines = 0;
    int next = 0;
    bool centerIt = true;
  };

  EngineCore(rt::Runtime& runtime, std::string_view banner);

  enum class Files { Game, Library };
  // Registers, in table order, every row that has a file of `which` kind; the table's facts
  // (size steps, case rules, content tags) then come from it.
  void registerLanguages(languages::LanguageTable table, Files which);
  // `file` is the embedded data path of the language file.
  void addLanguage(std::string_view file, std::string iconLabel, std::string shortCode, std::string longName);
  void removeFromAreaList(rt::TextField& field);

  virtual std::unique_ptr<Language> newLanguage(std::string strFile, std::string iconLabel, std::string shortCode,
                                                std::string longName) const = 0;
  // "caseUpFirst" (onlyFirst) and "caseUpFirstAll": the rule differs between the engines.
  virtual std::string upFirst(std::string text, bool onlyFirst) const = 0;
  virtual void languageAdded(const Language&) {}
  // Called once the language is current, before any text is redrawn in it.
  virtual void languageSelected(const Language&) {}
  // Called at the end of a change, after the redraw.
  virtual void languageChanged(const Language&) {}

  rt::Runtime& runtime_;
  std::vector<std::unique_ptr<Language>> _arrLang;
  const Language* _langNow = nullptr;
  // Filled from the table's size steps.
  std::map<std::string, int, std::less<>> _langSizeAdditive;
  std::map<std::string, std::array<int, 3>, std::less<>> _redrawStack;
  double _dSclX = 1;
  // Fields are held weakly: one the display destroyed is dropped at the next redraw.
  std::vector<FieldRef> _redrawList;
  std::map<FieldRef, Placement, std::owner_less<>> _redrawListParam;
  std::vector<FieldRef> _redrawListAreas;
  std::map<FieldRef, Area, std::owner_less<>> _redrawListParamAreas;

 private:
  void useTable(languages::LanguageTable table);
  const languages::LanguageRow* rowOf(const Language& language) const;
  int sizeStepOf(const Language& language) const;
  // The last registered language that `matches`, or null.
  const Language* findLanguage(const std::function<bool(const Language&)>& matches) const;
  struct Fit {
    std::string text;  // with the line breaks of the fit
    int size = 0;      // before the language's size step
  };
  Fit fitCached(rt::TextField& field, const std::string& text, rt::TextFormat format, int next, int maxLines,
                int boxWidth, int boxHeight);
  Fit fitText(rt::TextField& field, const std::string& text, rt::TextFormat format, int next, int maxLines,
              int boxWidth, int boxHeight);

  void tick();
  // The on-screen horizontal to vertical scale ratio of the field.
  static double scaleRatio(const rt::TextField& field);
  // The factor on measured text widths (_dSclX) for a field of that ratio.
  static double widthFactorFor(double scaleRatio);
  // Cuts `text` to at most kMaxFittedBytes, at a code point's start.
  static void cutForFitting(std::string& text);
  // One language's rehearsal: its texts, what is left to fit, and what the keyed texts became.
  struct Rehearsal {
    const Language* language = nullptr;
    std::map<std::string, std::string, std::less<>> texts;
    struct Step {
      FieldRef field;
      std::optional<Placement> keyed;  // else an area
    };
    std::vector<Step> steps;
    size_t next = 0;
    std::map<const rt::DisplayObject*, std::string> written;
  };
  Rehearsal startRehearsal(const Language& language) const;
  // Fits the rehearsal's next texts until `until` (one at least); whether it is done.
  bool rehearseUntil(Rehearsal& rehearsal, std::chrono::steady_clock::time_point until);
  void rehearseOnThisFrame();
  // Fits `text` into a stand-in of `field` written in `lang`, from where writeInArea starts.
  Fit rehearseFit(const rt::TextField& field, const std::string& text, int maxLines, int startSize,
                  const std::string& lang);

  languages::LanguageTable table_;
  rt::Subscription tick_;
  bool fitCacheEnabled_ = true;
  std::unordered_map<std::string, Fit> fitCache_;
  // Frames seen since the pass of rehearsals was asked for (-1: never), the next language's row,
  // the one under way, and the time a frame gives them.
  int rehearsalFrames_ = -1;
  size_t nextRehearsal_ = 0;
  std::optional<Rehearsal> rehearsal_;
  std::chrono::microseconds rehearsalBudget_ = kRehearsalBudget;
};

}  // namespace localization::core
