// Rehearsing a language change: the fits a change would make, made ahead on stand-in fields.
#include <algorithm>
#include <map>

#include "localization/core/EngineCore.h"
#include "runtime/TextField.h"

namespace localization::core {

void EngineCore::rehearseOnIdleFrames(std::chrono::microseconds budget) {
  rehearsalFrames_ = 0;
  nextRehearsal_ = 0;
  rehearsal_.reset();
  rehearsalBudget_ = budget;
}

size_t EngineCore::rehearsalsLeft() const {
  if (rehearsalFrames_ < 0) return 0;
  return _arrLang.size() - std::min(nextRehearsal_, _arrLang.size()) + (rehearsal_ ? 1 : 0);
}

void EngineCore::rehearseOnThisFrame() {
  // The frame of the request is shown before any rehearsal: start-up pays for none.
  if (rehearsalFrames_ < 0 || ++rehearsalFrames_ < 2 || !_langNow) return;
  const auto until = std::chrono::steady_clock::now() + rehearsalBudget_;
  do {
    if (!rehearsal_) {
      if (nextRehearsal_ >= _arrLang.size()) return;
      rehearsal_ = startRehearsal(*_arrLang[nextRehearsal_++]);
    }
    if (!rehearseUntil(*rehearsal_, until)) return;
    rehearsal_.reset();
  } while (std::chrono::steady_clock::now() < until);
}

void EngineCore::rehearse(const Language& language) {
  if (!_langNow) return;
  Rehearsal whole = startRehearsal(language);
  rehearseUntil(whole, std::chrono::steady_clock::time_point::max());
}

EngineCore::Rehearsal EngineCore::startRehearsal(const Language& language) const {
  Rehearsal r;
  r.language = &language;
  // In the change's order: the keyed texts, then the areas, which refit what the first wrote.
  for (size_t i = _redrawList.size(); i-- > 0;)
    if (auto placed = _redrawListParam.find(_redrawList[i]); placed != _redrawListParam.end())
      r.steps.push_back({_redrawList[i], placed->second});
  for (size_t i = _redrawListAreas.size(); i-- > 0;) r.steps.push_back({_redrawListAreas[i], std::nullopt});
  return r;
}

bool EngineCore::rehearseUntil(Rehearsal& r, std::chrono::steady_clock::time_point until) {
  // A language that was let go, or remembered fits that are off, leave nothing to rehearse.
  if (!fitCacheEnabled_ ||
      std::none_of(_arrLang.begin(), _arrLang.end(), [&](const auto& l) { return l.get() == r.language; }))
    return true;
  // The language is current only inside: its texts, case rules, size step and shaping tag. The
  // shown one is put back however this ends (a fit that threw ends the handler, not the game).
  Quiet quiet;
  struct Inside {
    EngineCore& engine;
    Rehearsal& r;
    const Language* shown = engine._langNow;
    std::map<std::string, std::string, std::less<>> shownTexts = std::move(engine._dic);
    bool generate = engine._generateConstByTrace;
    double scale = engine._dSclX;
    ~Inside() {
      r.texts = std::move(engine._dic);
      engine._dic = std::move(shownTexts);
      engine._generateConstByTrace = generate;
      engine._dSclX = scale;
      engine._langNow = shown;
    }
  } inside{*this, r};
  _langNow = r.language;
  if (r.texts.empty()) {
    _generateConstByTrace = false;
    parseAndFillDic(r.language->strFile);
  } else {
    _dic = std::move(r.texts);
  }
  const std::string tag = contentTagOf(*r.language);

  do {
    if (r.next >= r.steps.size()) break;
    const Rehearsal::Step& step = r.steps[r.next++];
    auto field = std::static_pointer_cast<rt::TextField>(step.field.lock());
    if (!field) continue;
    const std::string lang = field->lang().empty() ? tag : field->lang();
    if (step.keyed) {
      const Placement& p = *step.keyed;
      std::optional<std::string> found = getTxt(p.key);
      std::string text = found && !found->empty() ? *found : "!!!" + p.key + "!!!";
      r.written[field.get()] =
          rehearseFit(*field, applyCase(std::move(text), p.toCase), p.maxLine, p.startSize, lang).text;
    } else {
      auto it = r.written.find(field.get());
      rehearseFit(*field, it != r.written.end() ? it->second : field->text(), 0, -1, lang);
    }
  } while (std::chrono::steady_clock::now() < until);
  return r.next >= r.steps.size();
}

EngineCore::Fit EngineCore::rehearseFit(const rt::TextField& field, const std::string& text, int maxLines,
                                        int startSize, const std::string& lang) {
  // Where writeInArea starts: the remembered area's lines and sizes win over the call's.
  rt::TextFormat format = field.getTextFormat();
  format.bold = true;
  int next = startSize == -1 ? static_cast<int>(format.size) + 1 : startSize + 1;
  if (auto it = _redrawListParamAreas.find(field.weak_from_this()); it != _redrawListParamAreas.end()) {
    maxLines = it->second.maxLines;
    next = it->second.next;
  }
  if (next < 0) next = 30;
  _dSclX = widthFactorFor(scaleRatio(field));
  std::string fitted = text;
  cutForFitting(fitted);

  // Measures as the field would, in the language it will be shaped in, and is shown nowhere.
  rt::TextField standIn;
  standIn.setWidth(field.width());
  standIn.setHeight(field.height());
  standIn.setWordWrap(field.wordWrap());
  standIn.setMultiline(field.multiline());
  standIn.setStyleSheet(field.styleSheet());
  standIn.setLang(lang);
  standIn.setTextFormat(format);
  Fit fit = fitCached(standIn, fitted, format, next, maxLines, static_cast<int>(field.width()),
                      static_cast<int>(field.height()));
  // The field is shown, and centred, at the language's size step from the fit's size.
  format.size = fit.size + sizeStepFor(field);
  standIn.setText(fit.text);
  standIn.setTextFormat(format);
  standIn.textHeight();
  return fit;
}

}  // namespace localization::core
