/*
 * Brings the game up on a runtime. start checks the screen labels, binds the clip classes, creates
 * the root from the library, lets the installers add to it, and only then stages and initializes
 * it. A misplaced label or a root of the wrong class ends the start with std::runtime_error.
 */
#include "game/Game.h"

#include <stdexcept>

#include "game/clips/ButtonClips.h"
#include "game/leave/LeaveClips.h"

namespace game {

void registerClasses(rt::Runtime& runtime, const services::ServiceFactories& services) {
  // The factory keeps a reference to the runtime, which must outlive it, but its own copy of the
  // services, so the caller's options may go.
  runtime.library().registerClass(std::string(GameRoot::kClassName),
                                  [&runtime, services](std::shared_ptr<const rt::Timeline> timeline) {
                                    return std::make_shared<GameRoot>(std::move(timeline), runtime, services);
                                  });
  clips::registerButtonClips(runtime.library());
  leave::registerLeaveClips(runtime.library());
}

std::vector<std::string> screenLabelProblems(const rt::Timeline& root) {
  static constexpr std::pair<const char*, int> kScreens[] = {
      {"startpage", 2}, {"selectionpage", 3}, {"level1", 4}, {"level2", 5},
      {"level3", 6},    {"level4", 7},        {"endpage", 8},  {"loaderpage", 9},
  };
  std::vector<std::string> problems;
  for (const auto& [label, frame] : kScreens) {
    auto at = root.frameOfLabel(label);
    // An absent label is no problem here, only one on another frame: "level1" on frame 5 is
    // reported with 5 and the expected 4.
    if (at && *at != frame)
      problems.push_back(root.className + ": label '" + label + "' is on frame " + std::to_string(*at) +
                         ", expected frame " + std::to_string(frame));
  }
  return problems;
}

std::shared_ptr<GameRoot> start(rt::Runtime& runtime) { return start(runtime, StartOptions{}); }

std::shared_ptr<GameRoot> start(rt::Runtime& runtime, StartOptions options) {
  // The preloader hands over to frame 2 by number, so the screens must sit on their frames.
  if (auto t = runtime.library().timeline(GameRoot::kClassName))
    if (auto problems = screenLabelProblems(*t); !problems.empty()) throw std::runtime_error(problems.front());
  // Must come before instantiate, which needs the binding to produce a GameRoot.
  registerClasses(runtime, options.services);
  auto root = std::dynamic_pointer_cast<GameRoot>(runtime.library().instantiate(GameRoot::kClassName));
  if (!root) throw std::runtime_error("the library's GameRoot is not bound to the game's root class");
  // Set before the root is initialized, so that cues on its first frame already have a host.
  runtime.library().setCueHost(root.get());
  for (auto& install : options.installers) install(*root);
  runtime.stage().addChild(root);
  root->initialize();
  return root;
}

}  // namespace game
