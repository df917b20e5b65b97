#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "../support/TempDir.h"
#include "backend/text/PangoTextMetrics.h"
#include "backend/video/TextRasterizer.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace rendertest {

namespace fs = std::filesystem;

// The font set is built once: the tests measure thousands of texts.
inline const backend::PangoTextMetrics& metrics() {
  static backend::PangoTextMetrics m;
  return m;
}

// Glyphs the fonts lack in the field as the renderer lays it out.
inline int unknownGlyphs(const rt::TextField& field) {
  return metrics().unknownGlyphs(backend::layoutRequestFor(field));
}

using testsupport::TempDir;

// A runtime over the game's own assets, with the real text metrics installed.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::TextField::setMetrics(&metrics()); }
  void TearDown() override {
    runtime_.reset();
    rt::TextField::setMetrics(nullptr);
    rt::TextField::setDefaultLang("");
  }
  rt::Runtime& makeRuntime(std::string deviceLanguage) {
    rt::RuntimeServices services;
    services.records = std::make_unique<rt::LocalRecords>(dir_.path / "records");
    services.files = std::make_unique<rt::FileStorage>(dir_.path / "app", dir_.path / "docs", dir_.path / "home");
    services.embedded = std::make_unique<rt::EmbeddedData>(SUDSY_ASSETS_DIR);
    services.device.language = std::move(deviceLanguage);
    runtime_ = std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(services));
    return *runtime_;
  }

  TempDir dir_;
  std::unique_ptr<rt::Runtime> runtime_;
};

}  // namespace rendertest
