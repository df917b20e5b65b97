#pragma once

#include <span>
#include <string>
#include <string_view>

namespace languages {

// One language the game or the library offers. Everything that differs between languages is
// here; the engines, the picker and the text backend read it and know no language by name.
struct LanguageRow {
  // Upper case: the stored choice and the last resort of device matching. Two letters, except
  // for a region variant whose region would collide with another language's code ("ES-AR").
  std::string_view code;
  std::string_view gameFile;     // stem below lang/game/, "" where the game does not offer it
  std::string_view libraryFile;  // stem below lang/library/
  std::string_view flag;         // frame label of the flag clip ("iconLabel")
  std::string_view name;         // shown in the picker, in the language itself
  std::string_view contentTag;   // BCP 47 tag the text engine shapes and breaks with
  // More device tags that start in this language, blank-separated ("es-419 es-US", "no nn"):
  // a bare language matches a device of any region, "ll-Ssss" one of that script.
  std::string_view deviceTags;
  int sizeStep = 0;             // points added to every fitted size
  std::string_view caseRules;   // ICU locale of the case mapping, "" for the neutral rules
  std::string_view fonts;       // font families in order, comma-separated, for pango
  bool rightToLeft = false;     // dialogs mirror their layout
};

using LanguageTable = std::span<const LanguageRow>;

// The languages this build ships, in the picker's order.
LanguageTable shipped();

// How many rows have a game file, and a library file.
size_t gameLanguageCount(LanguageTable table = shipped());
size_t libraryLanguageCount(LanguageTable table = shipped());

std::string gamePath(const LanguageRow& row);     // "lang/game/<stem>.txt"
std::string libraryPath(const LanguageRow& row);  // "lang/library/<stem>.txt"

const LanguageRow* byCode(LanguageTable table, std::string_view code);  // code in any case
const LanguageRow* byFlag(LanguageTable table, std::string_view flag);

// The row a device or text language tag names ("de-DE", "pt_BR.UTF-8", "zh-Hant-HK", "fil"), or
// null. Script, then region, then the bare language are looked up among each row's content and
// device tags; failing those, a two-letter primary subtag matches a row's two-letter code.
// Three-letter languages ("fil", "kok") therefore never match a two-letter one.
const LanguageRow* forTag(LanguageTable table, std::string_view tag);

// The primary language subtag of `tag` in lower case ("pt" of "pt_BR.UTF-8", "fil" of
// "fil-PH"), or "" when it is not two or three letters.
std::string primaryLanguage(std::string_view tag);

}  // namespace languages
