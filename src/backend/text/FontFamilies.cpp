#include "backend/text/FontFamilies.h"

#include <cctype>

namespace backend {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& c : out)
    if (c == '_') c = '-';
  return out;
}

std::string primary(const std::string& tag) { return tag.substr(0, tag.find('-')); }

}  // namespace

std::string pangoLanguageTag(std::string_view lang) {
  std::string tag = lower(lang);
  return tag.empty() ? "en" : tag;
}

std::string fontFamiliesFor(std::string_view lang) {
  // The UI faces fit their scripts into the line height of Latin text; the others reserve room
  // for stacked marks, which would draw every fitted label of the script a third smaller.
  std::string tag = pangoLanguageTag(lang);
  std::string p = primary(tag);
  if (p == "ar" || p == "ara" || p == "fa" || p == "ur") return "Noto Sans Arabic UI, Noto Sans Arabic, Noto Naskh Arabic UI, Noto Sans";
  if (p == "th") return "Noto Sans Thai UI, Noto Sans Thai, Noto Sans";
  if (p == "hi" || p == "mr" || p == "ne") return "Noto Sans Devanagari UI, Noto Sans Devanagari, Noto Sans";
  if (p == "ja") return "Noto Sans CJK JP, Noto Sans";
  if (p == "ko") return "Noto Sans CJK KR, Noto Sans";
  if (p == "zh") {
    bool traditional = tag.find("-tw") != std::string::npos || tag.find("-hk") != std::string::npos ||
                       tag.find("-mo") != std::string::npos || tag.find("-hant") != std::string::npos;
    return traditional ? "Noto Sans CJK TC, Noto Sans" : "Noto Sans CJK SC, Noto Sans";
  }
  return "Noto Sans";
}

}  // namespace backend
