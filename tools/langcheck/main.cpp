// sudsy-langcheck: checks translation files the way the engines read them, for translators.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/localization/LocLUMIVEX.h"
#include "crosspromo/localization/LocalizationDictionary.h"
#include "localization/LocalizationDictionary.h"
#include "localization/TranslateClass.h"
#include "localization/core/Unicode.h"
#include "runtime/Trace.h"
#include "runtime/storage/Storage.h"

namespace {

constexpr std::string_view kUsage =
    "usage: sudsy-langcheck [--game|--library] FILE...\n"
    "Parses each translation file as the engines do and checks it against the game's key list\n"
    "(--game) or the library's (--library); without either, a file named LocLUMIVEX_* is taken\n"
    "as the library's. Prints every parser and check message as the debug trace shows it.\n"
    "Also refuses a line that does not end in CR LF (the game drops the last character of its\n"
    "text) and a text longer than any field of the game can show.\n"
    "Exit status: 0 clean or useless texts only; 1 a line without '=', a duplicate constant, a\n"
    "missing text, a line without CR LF or a text too long; 2 bad usage, or a file that is not a\n"
    "regular file, cannot be read or is too large.\n";

// The largest text field of the art is 1001 x 170; at 16 px, about the least a young player can
// read, it holds some 125 characters on each of 8 lines. No field shows more than this.
constexpr size_t kMaxTextCharacters = 1000;

constexpr std::string_view kPrefix = "sudsy-langcheck: ";

// What the dictionary cannot see: it splits at LF and drops the last character of every line,
// which is the CR only where the line has one.
std::vector<std::string> formFaults(std::string_view bytes) {
  std::vector<std::string> out;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  size_t start = 0, number = 0;
  while (start < bytes.size()) {
    ++number;
    size_t lf = bytes.find('\n', start);
    // The LF is left out but a CR stays in as the last character, which the test for line ends and
    // the length limit below both count on.
    std::string_view line = bytes.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    const std::string where = std::string(kPrefix) + "line " + std::to_string(number) + ": ";
    if (lf == std::string_view::npos) {
      out.push_back(where + "no line end after the last line (end the file with the closing comment line and CR LF)");
    } else if (line.empty() || line.back() != '\r') {
      out.push_back(where + "ends in LF without CR: the game would drop the last character of the line");
    }
    const size_t eq = line.find('=');
    // Passes over comments, lines starting with a space, lines without '=' and lines of at most
    // four bytes, CR included; only the rest are measured as "constant=text".
    if (line.size() > 4 && line[0] != '/' && line[0] != ' ' && eq != std::string_view::npos) {
      // Counts code points, not bytes, so accented letters weigh the same as plain ones. A text of
      // 1000 plus its CR gives 1001 and passes; 1001 plus CR gives 1002 and is reported, so a
      // count up to 1002 is enough to decide.
      const size_t characters = localization::core::codePointCount(line.substr(eq + 1), kMaxTextCharacters + 2);
      if (characters > kMaxTextCharacters + 1)  // the CR is not shown
        out.push_back(where + "the text of " + std::string(line.substr(0, eq)) + " is longer than " +
                      std::to_string(kMaxTextCharacters) + " characters, more than any field can show");
    }
    // A file that ends in LF leaves the loop by its condition instead, with start equal to the
    // size, so no empty extra line is reported.
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return out;
}

enum class Engine { Game, Library, ByName };

// Tells messages that set exit status 1 from those that are only printed. It compares literal
// beginnings, errMsg first and then the kind, so a message worded differently in the dictionary
// code would no longer count as a failure.
bool failing(std::string_view line) {
  std::string_view errMsg = localization::core::DictionaryCore::errMsg;
  if (line.substr(0, errMsg.size()) != errMsg) return false;
  line.remove_prefix(errMsg.size());
  for (std::string_view kind : {"sign '=' not exist in line:", "same constant value: ", "text absent for constant: "})
    if (line.substr(0, kind.size()) == kind) return true;
  return false;
}

// Looks at the name after the last '/' only: for "a/LocLUMIVEX_en.txt" the comparison starts at
// index 2 and covers the 11 characters of the prefix. A shorter name simply does not match.
bool isLibraryFile(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return path.compare(slash == std::string::npos ? 0 : slash + 1, 11, "LocLUMIVEX_") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Engine engine = Engine::ByName;
  std::vector<std::string> files;
  // The whole command line is read before the first file is opened, so --game or --library applies
  // to files on either side of it, and the last one given wins. An unknown argument with a single
  // dash is taken as a file name.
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
  // The dictionaries report through the trace, so this is where their messages are caught. Each is
  // copied into a string, since the view is not known to outlive the call.
  rt::setTraceSink([&](std::string_view line) { lines.emplace_back(line); });
  int status = 0;
  for (const std::string& file : files) {
    bool tooLarge = false;
    std::optional<std::string> read = rt::readRegularFile(file, rt::EmbeddedData::kMaxFileBytes, &tooLarge);
    if (!read) {
      std::cerr << kPrefix << file
                << (tooLarge ? " is larger than " + std::to_string(rt::EmbeddedData::kMaxFileBytes) + " bytes, the most the game reads"
                             : std::string(" is not a regular file that can be read"))
                << "\n";
      // Overrides an earlier 1, while the places that set 1 do so only when status is 0; the worst
      // result therefore survives, and the remaining files are still checked.
      status = 2;
      continue;
    }
    const std::string& bytes = *read;
    const bool library = engine == Engine::Library || (engine == Engine::ByName && isLibraryFile(file));
    // Must stay ahead of the parsing, or messages of the previous file would be printed again
    // under this one.
    lines.clear();
    if (library) {
      crosspromo::LocalizationDictionary dictionary;
      // Parsing comes first because the check for absent texts needs the filled dictionary. The
      // sink collects the messages of both steps.
      dictionary.parseAndFillDic(localization::core::decodeLanguageFile(bytes));
      dictionary.checkForError(crosspromo::LocLUMIVEX::keys());
    } else {
      localization::LocalizationDictionary dictionary;
      dictionary.parseAndFillDic(localization::core::decodeLanguageFile(bytes));
      dictionary.checkForError(localization::TranslateClass::keys());
    }
    std::cout << file << "\n";
    for (const std::string& line : lines) {
      std::cout << line << "\n";
      if (failing(line) && status == 0) status = 1;
    }
    // Works on the raw bytes rather than the decoded text, and each fault found here counts as a
    // failure.
    for (const std::string& fault : formFaults(bytes)) {
      std::cout << fault << "\n";
      if (status == 0) status = 1;
    }
  }
  return status;
}
