#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace localization::core {

// One translation file parsed into key → text, with an optional one-level fall-back. Shared by
// the game's and the library's dictionaries and engines; only the debug trace hears of errors.
class DictionaryCore {
 public:
  static constexpr std::string_view errMsg = "[!!!LOCALISATION ERROR!!!] ";

  DictionaryCore() = default;
  virtual ~DictionaryCore() = default;
  DictionaryCore(const DictionaryCore&) = delete;
  DictionaryCore& operator=(const DictionaryCore&) = delete;

  // `text` is the decoded file (see decodeLanguageFile); replaces everything parsed before.
  void parseAndFillDic(std::string_view text);
  // Nullopt when absent; the empty text when the file has the key with nothing after "=".
  // Either way the fall-back, if any, answers instead.
  std::optional<std::string> getTxt(std::string_view key) const;
  // Assigns the fall-back from an embedded file's bytes, creating it on first use.
  void reserveDictionary(std::string_view fileBytes);
  // Developer check of a key list against the parsed file; findings go to the trace.
  void checkForError(const std::vector<std::string_view>& keys) const;

  const std::map<std::string, std::string, std::less<>>& dic() const { return _dic; }

  bool _generateConstByTrace = false;

  // While one lives, no dictionary traces its findings (a rehearsal reads a language that is not
  // shown). Main thread only.
  class Quiet {
   public:
    Quiet();
    ~Quiet();
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
  };

 protected:
  // The class of the fall-back: each package's dictionary creates its own kind.
  virtual std::unique_ptr<DictionaryCore> newReserveDictionary() const;

  std::unique_ptr<DictionaryCore> _reserveDictionary;
  std::map<std::string, std::string, std::less<>> _dic;
};

}  // namespace localization::core
