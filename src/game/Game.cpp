/*
 * Brings the game up on a runtime. The clip classes are bound first, since the root is then
 * created through the library by its class name. The installers add their levels to that root, the
 * levels are settled, and the labels are checked against the table that joins the shell's fixed
 * frames with the slots' frames. Only a root that passes goes on the stage and runs its first
 * frame.
 */
#include "game/Game.h"

#include <algorithm>
#include <stdexcept>

#include "game/clips/ButtonClips.h"
#include "game/leave/LeaveClips.h"

namespace game {

void registerClasses(rt::Runtime& runtime, const services::ServiceFactories& services) {
  // The factory holds the runtime by reference, so the runtime must outlive every use of this
  // binding; the services are copied in.
  runtime.library().registerClass(std::string(GameRoot::kClassName),
                                  [&runtime, services](std::shared_ptr<const rt::Timeline> timeline) {
                                    return std::make_shared<GameRoot>(std::move(timeline), runtime, services);
                                  });
  clips::registerButtonClips(runtime.library());
  leave::registerLeaveClips(runtime.library());
}

namespace {

// The shell's own screens; the levels' frames come from their slots.
constexpr std::pair<const char*, int> kShellScreens[] = {
    {"startpage", 2}, {"selectionpage", 3}, {"endpage", 8}, {"loaderpage", 9}};

}  // namespace

std::vector<std::pair<std::string, int>> screenFrames(const std::vector<LevelSlot>& levels) {
  std::vector<std::pair<std::string, int>> screens;
  for (const auto& [label, frame] : kShellScreens) screens.emplace_back(label, frame);
  // In frame order, as the screens were always listed.
  for (const LevelSlot& slot : levels) screens.emplace_back(slot.label, slot.frame);
  // With the placeholder levels this gives frames 2, 3, 4 to 7, 8 and 9. Entries that share a
  // frame keep their order, the shell's screen first.
  std::stable_sort(screens.begin(), screens.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return screens;
}

std::vector<std::string> screenLabelProblems(const rt::Timeline& root) {
  return screenLabelProblems(root, placeholderLevels());
}

std::vector<std::string> screenLabelProblems(const rt::Timeline& root, const std::vector<LevelSlot>& levels) {
  std::vector<std::string> problems;
  for (const auto& [label, frame] : screenFrames(levels)) {
    // A label the root lacks is passed over here; only one found on another frame is reported.
    auto at = root.frameOfLabel(label);
    if (at && *at != frame)
      problems.push_back(root.className + ": label '" + label + "' is on frame " + std::to_string(*at) +
                         ", expected frame " + std::to_string(frame));
  }
  return problems;
}

std::shared_ptr<GameRoot> start(rt::Runtime& runtime) { return start(runtime, StartOptions{}); }

std::shared_ptr<GameRoot> start(rt::Runtime& runtime, StartOptions options) {
  registerClasses(runtime, options.services);
  auto root = std::dynamic_pointer_cast<GameRoot>(runtime.library().instantiate(GameRoot::kClassName));
  if (!root) throw std::runtime_error("the library's GameRoot is not bound to the game's root class");
  runtime.library().setCueHost(root.get());
  // Installers must run before the levels are settled, because addLevel() and setLevel() throw
  // afterwards.
  for (auto& install : options.installers) install(*root);
  root->settleLevels();
  // The preloader hands over to frame 2 by number, so the screens must sit on their frames.
  if (auto problems = screenLabelProblems(*root->timeline(), root->levels()); !problems.empty())
    throw std::runtime_error(problems.front());
  runtime.stage().addChild(root);
  root->initialize();
  return root;
}

}  // namespace game
