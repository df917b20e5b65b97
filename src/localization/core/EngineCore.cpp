#include "localization/core/EngineCore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "localization/core/LineBreaker.h"
#include "localization/core/UnspacedBreaks.h"
#include "localization/core/Unicode.h"
#include "runtime/Clip.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/Trace.h"

namespace localization::core {
namespace {

bool sameField(const std::weak_ptr<rt::DisplayObject>& a, const std::weak_ptr<rt::DisplayObject>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

bool listed(const std::vector<std::weak_ptr<rt::DisplayObject>>& list, const std::weak_ptr<rt::DisplayObject>& ref) {
  return std::any_of(list.begin(), list.end(), [&](const auto& r) { return sameField(r, ref); });
}

}  // namespace

double EngineCore::scaleRatio(const rt::TextField& field) {
  rt::Matrix m = field.concatenatedMatrix();
  return m.d != 0 ? m.a / m.d : 1;
}

double EngineCore::widthFactorFor(double scaleRatio) {
  const long hundredths = std::lround(scaleRatio * 100);
  return hundredths == 75 || hundredths == 80 ? 1.1 : 1;
}

void EngineCore::cutForFitting(std::string& text) {
  if (text.size() > kMaxFittedBytes) text.resize(lastCodePointStart(text.substr(0, kMaxFittedBytes + 1)));
}

EngineCore::EngineCore(rt::Runtime& runtime, std::string_view banner) : runtime_(runtime) {
  rt::trace(banner);
  useTable(languages::shipped());
  tick_ = runtime_.frames().listen(rt::Event::ENTER_FRAME, "localization.tick", [this](rt::Event&) { tick(); });
}

EngineCore::~EngineCore() = default;

void EngineCore::useTable(languages::LanguageTable table) {
  table_ = table;
  _langSizeAdditive.clear();
  for (const languages::LanguageRow& row : table)
    if (row.sizeStep != 0) _langSizeAdditive[std::string(row.code)] = row.sizeStep;
}

void EngineCore::registerLanguages(languages::LanguageTable table, Files which) {
  useTable(table);
  for (const languages::LanguageRow& row : table) {
    const bool game = which == Files::Game;
    if ((game ? row.gameFile : row.libraryFile).empty()) continue;
    addLanguage(game ? languages::gamePath(row) : languages::libraryPath(row), std::string(row.flag),
                std::string(row.code), std::string(row.name));
  }
}

const languages::LanguageRow* EngineCore::rowOf(const Language& language) const {
  return languages::byCode(table_, language.short_);
}

std::string EngineCore::contentTagOf(const Language& language) const {
  const languages::LanguageRow* row = languages::byFlag(table_, language.iconLabel);
  return std::string(row ? row->contentTag : std::string_view(language.iconLabel));
}

void EngineCore::addLanguage(std::string_view file, std::string iconLabel, std::string shortCode,
                             std::string longName) {
  std::optional<std::string> bytes = runtime_.embedded().read(file);
  if (!bytes) rt::trace(std::string(errMsg) + "language file absent: " + std::string(file));
  _arrLang.push_back(newLanguage(decodeLanguageFile(bytes.value_or("")), std::move(iconLabel), std::move(shortCode),
                                 std::move(longName)));
  languageAdded(*_arrLang.back());
}

const Language* EngineCore::findLanguage(const std::function<bool(const Language&)>& matches) const {
  // Backward: of two entries that match, the later one wins.
  for (auto it = _arrLang.rbegin(); it != _arrLang.rend(); ++it)
    if (matches(**it)) return it->get();
  return nullptr;
}

void EngineCore::loadCookiesOrUseOSlangOrSetDefault() {
  std::string code = runtime_.records().get(kRecordName).getString(kRecordKey).value_or("");
  const Language* found = nullptr;
  if (!code.empty()) {
    // The codes of the region variants that share a language's letters ("EN-US", "ES-AR") are
    // longer than two letters, so they are matched whole before the two-letter rule.
    const std::string whole = toUpperCase(code);
    found = findLanguage([&](const Language& l) { return l.short_ == whole; });
    if (!found) {
      // A longer stored code keeps its first two letters ("ESP" was Spain's Spanish).
      if (codePointCount(code, 3) > 2) {
        const size_t second = codePointLength(code, 0);
        code.resize(second + codePointLength(code, second));
      }
      code = toUpperCase(code);
      found = findLanguage([&](const Language& l) { return l.short_ == code; });
    }
  } else {
    // The table knows which device tags start in which language; only a two-letter primary
    // subtag may stand for a two-letter code ("fil" is not Finnish).
    const std::string device = runtime_.device().language;
    if (const languages::LanguageRow* row = languages::forTag(table_, device))
      found = findLanguage([&](const Language& l) { return l.short_ == row->code; });
    if (const std::string primary = languages::primaryLanguage(device); !found && primary.size() == 2) {
      const std::string upper = toUpperCase(primary);
      found = findLanguage([&](const Language& l) { return l.short_ == upper; });
    }
  }
  if (!found && !_arrLang.empty()) found = _arrLang.front().get();
  if (found) changeLang(*found);
}

void EngineCore::changeLang(const Language& language) {
  if (std::none_of(_arrLang.begin(), _arrLang.end(), [&](const auto& l) { return l.get() == &language; })) return;
  _langNow = &language;
  rt::LocalRecord& record = runtime_.records().get(kRecordName);
  record.set(kRecordKey, language.short_);
  // Off the main thread: a disk's sync would otherwise stall the frame of the change.
  record.save();
  parseAndFillDic(language.strFile);
  languageSelected(language);
  redrawTextFieldsText();
  languageChanged(language);
}

int EngineCore::sizeStep() const { return _langNow ? sizeStepOf(*_langNow) : 0; }

int EngineCore::sizeStepOf(const Language& language) const {
  auto it = _langSizeAdditive.find(language.short_);
  return it == _langSizeAdditive.end() ? 0 : it->second;
}

int EngineCore::sizeStepFor(const rt::TextField& field) const {
  // A field written in a language of its own (a name in the picker) keeps the size it was fitted
  // to, so that the names stand side by side at one size.
  return field.lang().empty() ? sizeStep() : 0;
}

void EngineCore::redrawEveryNseconds(double seconds, int framesPerSecond) {
  _redrawStack["RedrawEveryNSec"] = {0, static_cast<int>(seconds * framesPerSecond), 999999999};
}

void EngineCore::tick() {
  rehearseOnThisFrame();
  for (auto it = _redrawStack.begin(); it != _redrawStack.end();) {
    auto& [count, period, repeats] = it->second;
    if (++count >= std::max(period, 1)) {
      count = 0;
      --repeats;
      redrawTextFieldsText();
    }
    it = repeats <= 0 ? _redrawStack.erase(it) : std::next(it);
  }
}

void EngineCore::mcToBtn(rt::Clip& clip) {
  constexpr std::string_view mark = "locBtnMode";
  if (clip.hasEventListener(rt::MouseEvent::MOUSE_OVER, mark)) return;
  clip.setButtonMode(true);
  clip.setMouseChildren(false);
  rt::Clip* c = &clip;  // the listeners live in the clip, so they never outlive it
  clip.addEventListener(rt::MouseEvent::MOUSE_OVER, mark, [c](rt::Event&) { c->gotoAndStop(2); });
  clip.addEventListener(rt::MouseEvent::MOUSE_OUT, mark, [c](rt::Event&) { c->gotoAndStop(1); });
}

const char* EngineCore::caseLocale() const {
  const languages::LanguageRow* row = _langNow ? rowOf(*_langNow) : nullptr;
  // The rows' texts are literals, so the pointer outlives every caller.
  return row ? row->caseRules.data() : "";
}

bool EngineCore::rightToLeft() const {
  const languages::LanguageRow* row = _langNow ? rowOf(*_langNow) : nullptr;
  return row && row->rightToLeft;
}

std::string EngineCore::applyCase(std::string text, std::string_view toCase) const {
  if (toCase == CASE_UP) return toUpperCase(text, caseLocale());
  if (toCase == CASE_LOW) return toLowerCase(text, caseLocale());
  if (toCase == CASE_UP_FIRST) return upFirst(std::move(text), true);
  if (toCase == CASE_UP_FIRST_ALL) return upFirst(std::move(text), false);
  return text;
}

void EngineCore::lcTxt(rt::TextField& tf, std::string_view dicKey, int maxLine, std::string_view toCase) {
  locText(tf, dicKey, maxLine, true, toCase, true);
}

void EngineCore::locText(rt::TextField& tf, std::string_view dicKey, int maxLine, bool setY, std::string_view toCase,
                         bool toCenter) {
  if (!_langNow) return;
  int startSize = static_cast<int>(tf.getTextFormat().size) + 1;
  // A field not owned through shared_ptr cannot be held weakly, so it is fitted but never redrawn.
  const FieldRef ref = tf.weak_from_this();
  const bool tracked = !ref.expired();
  if (tracked) {
    if (!listed(_redrawList, ref))
      _redrawList.push_back(ref);
    else
      setY = false;
  }

  std::string key(dicKey);
  std::string caseMode(toCase);
  int centreLine = static_cast<int>(tf.y() + tf.height() / 2);
  if (setY) {
    maxLine = std::clamp(maxLine, 1, 999);
    if (tracked) _redrawListParam[ref] = {key, centreLine, maxLine, caseMode, startSize, toCenter};
  } else if (auto it = tracked ? _redrawListParam.find(ref) : _redrawListParam.end(); it != _redrawListParam.end()) {
    const Placement& p = it->second;
    key = p.key;
    centreLine = p.centreLine;
    maxLine = p.maxLine;
    caseMode = p.toCase;
    startSize = p.startSize;
    toCenter = p.toCenter;
  }

  std::optional<std::string> found = getTxt(key);
  std::string text = found && !found->empty() ? *found : "!!!" + key + "!!!";
  writeInArea(tf, applyCase(std::move(text), caseMode), maxLine, startSize, false, false, true);
  if (toCenter) tf.setY(-2 + centreLine - tf.textHeight() * scaleRatio(tf) / 2);
}

void EngineCore::writeInArea(rt::TextField& field, std::string text, int maxLines, int startSize, bool centerIt,
                             bool registerIt, bool skipAreaList) {
  rt::TextFormat format = field.getTextFormat();
  format.bold = true;
  const int boxWidth = static_cast<int>(field.width());
  const int boxHeight = static_cast<int>(field.height());
  double centreLine = field.y() + field.height() / 2;

  const FieldRef ref = field.weak_from_this();
  const bool tracked = !ref.expired();
  if (tracked && !skipAreaList && !listed(_redrawListAreas, ref))
    _redrawListAreas.push_back(ref);
  else
    registerIt = false;

  int next = startSize == -1 ? static_cast<int>(format.size) + 1 : startSize + 1;
  const int rememberedNext = next;
  if (!registerIt && tracked) {
    if (auto it = _redrawListParamAreas.find(ref); it != _redrawListParamAreas.end()) {
      centreLine = it->second.centreLine;
      maxLines = it->second.maxLines;
      next = it->second.next;
      centerIt = it->second.centerIt;
    }
  }
  if (next < 0) next = 30;

  const double r = scaleRatio(field);
  _dSclX = widthFactorFor(r);

  if (text.size() > kMaxFittedBytes) {
    // No field shows that much; fitting it would only stall the frame.
    rt::trace(std::string(errMsg) + "text of " + std::to_string(text.size()) + " bytes cut to " +
              std::to_string(kMaxFittedBytes) + " for fitting: " + text.substr(0, lastCodePointStart(text.substr(0, 40))));
    cutForFitting(text);
  }
  const Fit fit = fitCached(field, text, format, next, maxLines, boxWidth, boxHeight);
  field.setText(fit.text);
  std::string fitted = fit.text;

  format.size = fit.size + sizeStepFor(field);
  field.setTextFormat(format);
  if (registerIt)
    _redrawListParamAreas[ref] = {std::move(fitted), centreLine, std::clamp(maxLines, 1, 999), rememberedNext, centerIt};
  if (centerIt) field.setY(-2 + centreLine - field.textHeight() * r / 2);
}

void EngineCore::setFitCacheEnabled(bool enabled) {
  fitCacheEnabled_ = enabled;
  fitCache_.clear();
}

EngineCore::Fit EngineCore::fitCached(rt::TextField& field, const std::string& text, rt::TextFormat format, int next,
                                      int maxLines, int boxWidth, int boxHeight) {
  if (!fitCacheEnabled_) return fitText(field, text, format, next, maxLines, boxWidth, boxHeight);
  // Everything the fit depends on: the text, where the sizes start, the box, the width factor,
  // the language it is shaped in, the rest of the format and the text engine that measures.
  const rt::TextLayoutRequest request = field.layoutRequest();
  format.size = 0;
  std::string key = text;
  for (const std::string& part :
       {std::to_string(next), std::to_string(maxLines), std::to_string(boxWidth), std::to_string(boxHeight),
        std::to_string(_dSclX), std::to_string(request.wordWrap), std::to_string(request.multiline),
        std::string(request.lang), format.font, std::to_string(format.bold), std::to_string(static_cast<int>(format.align)),
        std::to_string(format.leading), std::to_string(reinterpret_cast<uintptr_t>(&rt::TextField::metrics()))}) {
    key += '\x1f';
    key += part;
  }
  if (auto it = fitCache_.find(key); it != fitCache_.end()) return it->second;
  Fit fit = fitText(field, text, format, next, maxLines, boxWidth, boxHeight);
  if (fitCache_.size() >= kFitCacheEntries) fitCache_.clear();
  fitCache_.emplace(std::move(key), fit);
  return fit;
}

EngineCore::Fit EngineCore::fitText(rt::TextField& field, const std::string& text, rt::TextFormat format, int next,
                                    int maxLines, int boxWidth, int boxHeight) {
  // Sizes from next − 1 down to next − 100; the first at which the text fits wins. Glyphs are
  // unhinted, so widths and heights scale with the size: one layout at the first size predicts
  // every size, and only a size predicted to fit is laid out again to be sure.
  const int first = next - 1;
  const int last = next - 100;
  format.size = first;
  field.setText(text);
  field.setTextFormat(format);
  const double firstWidth = field.textWidth();
  const double lineHeight = field.textHeight() / std::max(field.numLines(), 1);
  std::optional<LineBreaker> breaker;  // made once some size needs breaking

  // A prediction may be off by rounding; one this close is laid out rather than passed over.
  constexpr double kSlack = 0.5;
  int layoutsLeft = kMaxFitLayouts;
  for (int size = first; size >= last; --size) {
    LineBreaker::Result broken;
    const bool scalable = size > 0 && first > 0;
    if (scalable) {
      const double scale = static_cast<double>(size) / first;
      if (std::trunc(firstWidth * scale * _dSclX) + WIDTH_MARGIN > boxWidth) {
        if (!breaker) {
          const rt::TextMetrics& metrics = rt::TextField::metrics();
          const rt::TextLayoutRequest request = field.layoutRequest();
          std::vector<size_t> cursors = metrics.cursorPositions(text, request.lang);
          std::vector<double> advances = metrics.advances(request, cursors);
          const std::string_view lang = request.lang.empty() ? std::string_view(rt::TextField::defaultLang()) : request.lang;
          breaker.emplace(text, std::move(cursors), std::move(advances), unspacedBreaks(text, lang));
        }
        broken = breaker->breakAt(scale, _dSclX, boxWidth, WIDTH_MARGIN);
      } else {
        broken = {text, 1, field.numLines(), firstWidth * scale};
      }
      const bool predicted = broken.lines <= maxLines &&
                             broken.shownLines * lineHeight * scale + 5 <= boxHeight + kSlack &&
                             broken.widest * _dSclX + 5 <= boxWidth + kSlack;
      if (!predicted) continue;
    } else {
      broken.text = text;  // no size to scale from: each size is laid out as it is
    }
    // Out of layouts: a predicted size stands as predicted; unpredicted ones end the fit.
    if (layoutsLeft-- <= 0) return scalable ? Fit{std::move(broken.text), size} : Fit{text, last};
    format.size = size;
    field.setText(broken.text);
    field.setTextFormat(format);
    if (broken.lines <= maxLines && field.textHeight() + 5 <= boxHeight && field.textWidth() * _dSclX + 5 <= boxWidth)
      return {std::move(broken.text), size};
  }
  // Nothing fits: the unbroken text at the last size tried.
  return {text, last};
}

void EngineCore::redrawTextFieldsText() {
  for (size_t i = _redrawList.size(); i-- > 0;) {
    auto field = std::static_pointer_cast<rt::TextField>(_redrawList[i].lock());
    if (!field) {
      _redrawListParam.erase(_redrawList[i]);
      _redrawList.erase(_redrawList.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    locText(*field, "", 0, false);
  }
  redrawAreas();
}

void EngineCore::redrawAreas() {
  for (size_t i = _redrawListAreas.size(); i-- > 0;) {
    auto field = std::static_pointer_cast<rt::TextField>(_redrawListAreas[i].lock());
    if (!field) {
      _redrawListParamAreas.erase(_redrawListAreas[i]);
      _redrawListAreas.erase(_redrawListAreas.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    writeInArea(*field, field->text(), 0, -1);
  }
}

void EngineCore::removeFromAreaList(rt::TextField& field) {
  const FieldRef ref = field.weak_from_this();
  auto it = std::find_if(_redrawListAreas.begin(), _redrawListAreas.end(), [&](const auto& r) { return sameField(r, ref); });
  if (it != _redrawListAreas.end()) _redrawListAreas.erase(it);
}

}  // namespace localization::core
