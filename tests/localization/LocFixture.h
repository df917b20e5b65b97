#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../support/TempDir.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace loctest {

namespace fs = std::filesystem;

using testsupport::TempDir;

using testsupport::writeFile;

using testsupport::readFile;

// A language file in the shipped form: byte-order mark, CR LF, closing comment line.
inline std::string languageFile(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out = "\xEF\xBB\xBF// test\r\n";
  for (const auto& [key, text] : entries) out += key + "=" + text + "\r\n";
  return out + "// end of document DO NOT REMOVE THAT LINE\r\n";
}

// A runtime whose records live in `dataDir` (so a second runtime on it is a restart) and whose
// embedded data comes from `assetsDir`.
inline std::unique_ptr<rt::Runtime> makeRuntime(const fs::path& dataDir, const fs::path& assetsDir,
                                                std::string deviceLanguage) {
  rt::RuntimeServices services;
  services.records = std::make_unique<rt::LocalRecords>(dataDir / "records");
  services.embedded = std::make_unique<rt::EmbeddedData>(assetsDir);
  services.device.language = std::move(deviceLanguage);
  return std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(services));
}

inline std::shared_ptr<rt::TextField> makeField(double width, double height, double y, double size) {
  auto tf = std::make_shared<rt::TextField>();
  tf->setWidth(width);
  tf->setHeight(height);
  tf->setY(y);
  rt::TextFormat format;
  format.size = size;
  tf->setTextFormat(format);
  return tf;
}

}  // namespace loctest
