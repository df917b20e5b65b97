// sudsy-langcheck: checks translation files the way the engines read them, for translators.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/localization/LocLUMIVEX.h"
#include "crosspromo/localization/LocalizationDictionary.h"
#include "localization/LocalizationDictionary.h"
#include "localization/TranslateClass.h"
#include "localization/core/Unicode.h"
#include "runtime/Trace.h"

namespace {

constexpr std::string_view kUsage =
    "usage: sudsy-langcheck [--game|--library] FILE...\n"
    "Parses each translation file as the engines do and checks it against the game's key list\n"
    "(--game) or the library's (--library); without either, a file named LocLUMIVEX_* is taken\n"
    "as the library's. Prints every parser and check message as the debug trace shows it.\n"
    "Exit status: 0 clean or useless texts only; 1 a line without '=', a duplicate constant or\n"
    "a missing text; 2 bad usage or an unreadable file.\n";

enum class Engine { Game, Library, ByName };

bool failing(std::string_view line) {
  std::string_view errMsg = localization::core::DictionaryCore::errMsg;
  if (line.substr(0, errMsg.size()) != errMsg) return false;
  line.remove_prefix(errMsg.size());
  for (std::string_view kind : {"sign '=' not exist in line:", "same constant value: ", "text absent for constant: "})
    if (line.substr(0, kind.size()) == kind) return true;
  return false;
}

bool isLibraryFile(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return path.compare(slash == std::string::npos ? 0 : slash + 1, 11, "LocLUMIVEX_") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Engine engine = Engine::ByName;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--game") engine = Engine::Game;
    else if (arg == "--library") engine = Engine::Library;
    else if (arg == "--help" || arg == "-h") return std::cout << kUsage, 0;
    else if (arg.substr(0, 2) == "--") return std::cerr << "sudsy-langcheck: unknown option " << arg << "\n" << kUsage, 2;
    else files.emplace_back(arg);
  }
  if (files.empty()) return std::cerr << kUsage, 2;

  std::vector<std::string> lines;
  rt::setTraceSink([&](std::string_view line) { lines.emplace_back(line); });
  int status = 0;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    if (!in || !(bytes << in.rdbuf())) {
      std::cerr << "sudsy-langcheck: cannot read " << file << "\n";
      status = 2;
      continue;
    }
    const bool library = engine == Engine::Library || (engine == Engine::ByName && isLibraryFile(file));
    lines.clear();
    if (library) {
      crosspromo::LocalizationDictionary dictionary;
      dictionary.parseAndFillDic(localization::core::decodeLanguageFile(bytes.str()));
      dictionary.checkForError(crosspromo::LocLUMIVEX::keys());
    } else {
      localization::LocalizationDictionary dictionary;
      dictionary.parseAndFillDic(localization::core::decodeLanguageFile(bytes.str()));
      dictionary.checkForError(localization::TranslateClass::keys());
    }
    std::cout << file << "\n";
    for (const std::string& line : lines) {
      std::cout << line << "\n";
      if (failing(line) && status == 0) status = 1;
    }
  }
  return status;
}
