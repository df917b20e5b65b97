#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "app/wiring/Wiring.h"
#include "game/Game.h"
#include "languages/LanguageTable.h"
#include "localization/GameLocalization.h"
#include "localization/TranslateClass.h"
#include "localization/picker/McComboBox.h"
#include "runtime/Clip.h"

namespace {

using localization::McComboBox;
using localization::TranslateClass;

// The game's engine, able to list the fields it has placed (keyed texts and fitted areas).
class LabelInventory : public TranslateClass {
 public:
  using TranslateClass::TranslateClass;
  std::vector<std::shared_ptr<rt::TextField>> placed() const {
    std::vector<std::shared_ptr<rt::TextField>> out;
    for (const auto* list : {&_redrawList, &_redrawListAreas})
      for (const auto& ref : *list)
        if (auto field = std::static_pointer_cast<rt::TextField>(ref.lock())) out.push_back(std::move(field));
    return out;
  }
};

std::string pathOf(const rt::DisplayObject& obj) {
  std::string path;
  for (const rt::DisplayObject* o = &obj; o && o->parent(); o = o->parent()) {
    std::string part = o->name();
    if (auto* clip = dynamic_cast<const rt::Clip*>(o); part.empty() && clip) part = "<" + clip->className() + ">";
    path = path.empty() ? part : part + "." + path;
  }
  return path;
}

// On the 1280 × 768 stage a label fitted below this is too small to read on a phone.
constexpr double kSmallestReadableSize = 9;

class PlacedLabels : public rendertest::RenderTest {
 protected:
  // The game on its own art and services, on the start page, with every clip class of the art
  // placed under the root so that each label clip writes its text as it does on its screen.
  void startGame() {
    rt::Runtime& runtime = makeRuntime("en-US");
    auto problems = runtime.library().loadDirectory(std::string(SUDSY_ASSETS_DIR) + "/symbols");
    if (problems.empty()) problems = runtime.library().validate();
    ASSERT_TRUE(problems.empty()) << problems.front();

    game::StartOptions options;
    options.services.localization = [this](rt::Runtime& r) -> std::shared_ptr<game::services::Localization> {
      auto engine = std::make_unique<LabelInventory>(r, McComboBox::factory(r));
      inventory_ = engine.get();
      return std::make_shared<localization::GameLocalization>(std::move(engine));
    };
    root_ = game::start(runtime, options);
    runtime.advance(rt::Millis(7500));
    ASSERT_EQ(root_->currentLabel(), "startpage");
    // The picker's names, as its grid fits them when it first opens.
    auto picker = std::dynamic_pointer_cast<McComboBox>(inventory_->mcComboBox());
    ASSERT_TRUE(picker);
    picker->fitNames();
    for (const std::string& name : runtime.library().classNames()) {
      if (name == game::GameRoot::kClassName) continue;
      auto clip = runtime.library().instantiate(name);
      root_->addChild(clip);
      clip->initialize();
    }
  }

  // The root holds listeners into the runtime, so it goes first.
  void TearDown() override {
    root_.reset();
    RenderTest::TearDown();
  }

  LabelInventory* inventory_ = nullptr;
  std::shared_ptr<game::GameRoot> root_;
};

TEST_F(PlacedLabels, EveryPlacedLabelFitsItsBoxWithAllItsGlyphsInEveryLanguage) {
  startGame();
  ASSERT_NE(inventory_, nullptr);
  const auto placed = inventory_->placed();
  // At least the picker's names and its box, and the labels of the screens.
  ASSERT_GT(placed.size(), languages::gameLanguageCount() + 1);

  std::vector<std::string> problems;
  for (const auto& lang : inventory_->languages()) {
    inventory_->changeLang(*lang);
    for (const auto& field : placed) {
      const std::string where = lang->iconLabel + " " + pathOf(*field) + " \"" + field->text() + "\"";
      constexpr double g = 2 * rt::TextField::kGutter;
      if (field->textWidth() + g > field->width() || field->textHeight() + g > field->height())
        problems.push_back(where + ": " + std::to_string(field->textWidth()) + " x " +
                           std::to_string(field->textHeight()) + " in a box of " + std::to_string(field->width()) +
                           " x " + std::to_string(field->height()));
      if (field->getTextFormat().size < kSmallestReadableSize)
        problems.push_back(where + ": shrunk to size " + std::to_string(field->getTextFormat().size));
      if (int missing = rendertest::unknownGlyphs(*field))
        problems.push_back(where + ": " + std::to_string(missing) + " glyphs missing");
      if (field->text().empty() || field->text().rfind("!!!", 0) == 0) problems.push_back(where + ": no text");
    }
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first: " << problems.front();
}

// A fit remembered from an earlier switch is exactly what fitting afresh gives.
TEST_F(PlacedLabels, RememberedFitsEqualFreshOnesInEveryLanguage) {
  startGame();
  // Beside the game's labels, fields that differ from each other in one thing only: the box
  // width, the stretch that widens measuring, the language they are shaped in.
  auto stretched = std::make_shared<rt::Clip>();
  stretched->setScaleX(0.8);
  root_->addChild(stretched);
  for (int variant = 0; variant < 5; ++variant) {
    auto field = std::make_shared<rt::TextField>();
    field->setWidth(variant == 1 ? 150 : variant == 2 ? 90 : 260);
    field->setHeight(60);
    rt::TextFormat format;
    format.size = 30;
    field->setTextFormat(format);
    if (variant == 4) field->setLang("ja");
    (variant == 3 ? *stretched : static_cast<rt::Clip&>(*root_)).addChild(field);
    inventory_->locText(*field, TranslateClass::IDS_TR_PLAY_AGAIN, 2, true, TranslateClass::CASE_UP);
  }
  const auto placed = inventory_->placed();
  const auto snapshot = [&] {
    std::string out;
    for (const auto& field : placed)
      out += pathOf(*field) + " [" + field->text() + "] " + std::to_string(field->getTextFormat().size) + " " +
             std::to_string(field->y()) + "\n";
    return out;
  };
  const auto everyLanguage = [&] {
    std::vector<std::string> shots;
    for (const auto& lang : inventory_->languages()) {
      inventory_->changeLang(*lang);
      shots.push_back(snapshot());
    }
    return shots;
  };
  const std::vector<std::string> firstRound = everyLanguage();
  const std::vector<std::string> remembered = everyLanguage();
  inventory_->setFitCacheEnabled(false);
  const std::vector<std::string> fresh = everyLanguage();
  for (size_t i = 0; i < fresh.size(); ++i) {
    SCOPED_TRACE(inventory_->languages()[i]->iconLabel);
    EXPECT_EQ(firstRound[i], fresh[i]);
    EXPECT_EQ(remembered[i], fresh[i]);
  }
}

// The game's own services build the picker, and the start page's holder shows it.
TEST_F(PlacedLabels, StartPageHolderShowsThePickerInTheDeviceLanguage) {
  rt::Runtime& runtime = makeRuntime("de-DE");
  auto problems = runtime.library().loadDirectory(std::string(SUDSY_ASSETS_DIR) + "/symbols");
  ASSERT_TRUE(problems.empty()) << problems.front();
  auto root = game::start(runtime, game::StartOptions{app::defaultServices()});
  runtime.advance(rt::Millis(7500));
  ASSERT_EQ(root->currentLabel(), "startpage");

  std::vector<McComboBox*> shown;
  std::function<void(const rt::Clip&)> walk = [&](const rt::Clip& clip) {
    for (const auto& child : clip.children()) {
      if (auto* picker = dynamic_cast<McComboBox*>(child.get())) shown.push_back(picker);
      if (auto* c = dynamic_cast<const rt::Clip*>(child.get())) walk(*c);
    }
  };
  walk(*root);
  ASSERT_EQ(shown.size(), 1u);
  McComboBox& picker = *shown.front();
  EXPECT_EQ(picker.parent()->className(), "TranslationBox_77");
  EXPECT_TRUE(picker.visibleOnScreen());
  EXPECT_EQ(picker.findText("txt").text(), "DEUTSCH");
  EXPECT_EQ(picker.findClip("flag").currentFrameLabel(), "de");
  EXPECT_EQ(picker.buttons().size(), languages::gameLanguageCount());
}

}  // namespace
