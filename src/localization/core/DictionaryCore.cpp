/*
 * Parses decoded language text into a map from key to text and answers lookups from it, turning to
 * an optional fall-back dictionary when a text is absent or empty. A new parse refills the map but
 * leaves the fall-back in place across language changes.
 */
#include "localization/core/DictionaryCore.h"

#include <algorithm>

#include "localization/core/Unicode.h"
#include "runtime/Trace.h"

namespace localization::core {
namespace {

int quietDepth = 0;

void traceError(std::string_view message) {
  if (quietDepth > 0) return;
  std::string line(DictionaryCore::errMsg);
  line += message;
  rt::trace(line);
}

}  // namespace

DictionaryCore::Quiet::Quiet() { ++quietDepth; }
DictionaryCore::Quiet::~Quiet() { --quietDepth; }

void DictionaryCore::parseAndFillDic(std::string_view text) {
  _dic.clear();
  size_t lineNo = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;

    // Empty lines stop here, so front() below has a character to read. A CR counts too: "A=b" with
    // its CR makes four and is skipped.
    if (codePointCount(line, 5) <= 4) continue;
    if (line.front() == '/' || line.front() == ' ') continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      traceError("sign '=' not exist in line:" + std::to_string(lineNo));
      continue;
    }
    std::string key(line.substr(0, eq));
    // The line's last character is taken to be its CR, whatever it really is.
    const size_t last = lastCodePointStart(line);
    // For "PLAY=Go" and a CR, eq is 4 and last is 7, so two characters from 5 on are kept. If '='
    // ends the line, last equals eq and the length would wrap.
    std::string value(last > eq ? line.substr(eq + 1, last - eq - 1) : std::string_view());
    std::replace(value.begin(), value.end(), '\\', '\n');
    if (_generateConstByTrace && quietDepth == 0) rt::trace("public const " + key + ":String = \"" + key + "\";");
    _dic[std::move(key)] = std::move(value);
  }
  _generateConstByTrace = false;
}

std::optional<std::string> DictionaryCore::getTxt(std::string_view key) const {
  auto it = _dic.find(key);
  // The fall-back's answer is final, even a nullopt where this map holds the key with an empty
  // text.
  if (it == _dic.end() || it->second.empty()) {
    traceError("::getTxt text is absent: " + std::string(key));
    if (_reserveDictionary) return _reserveDictionary->getTxt(key);
  }
  if (it == _dic.end()) return std::nullopt;
  return it->second;
}

std::unique_ptr<DictionaryCore> DictionaryCore::newReserveDictionary() const {
  return std::make_unique<DictionaryCore>();
}

void DictionaryCore::reserveDictionary(std::string_view fileBytes) {
  if (!_reserveDictionary) _reserveDictionary = newReserveDictionary();
  _reserveDictionary->parseAndFillDic(decodeLanguageFile(fileBytes));
}

void DictionaryCore::checkForError(const std::vector<std::string_view>& keys) const {
  // Each key is sought among those before it, so one listed three times is reported twice.
  for (size_t i = keys.size(); i-- > 0;)
    if (std::find(keys.begin(), keys.begin() + static_cast<ptrdiff_t>(i), keys[i]) != keys.begin() + static_cast<ptrdiff_t>(i))
      traceError("same constant value: " + std::string(keys[i]) + " " + std::string(keys[i]));
  // Looks in this map alone: a text that just the fall-back has counts as absent.
  for (size_t i = keys.size(); i-- > 0;) {
    auto it = _dic.find(keys[i]);
    if (it == _dic.end() || it->second.empty()) traceError("text absent for constant: " + std::string(keys[i]));
  }
  for (const auto& [key, text] : _dic)
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) traceError("useless text: " + key);
}

}  // namespace localization::core
