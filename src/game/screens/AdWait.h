#pragma once

#include <functional>
#include <string_view>

namespace game {
class GameRoot;
}

// The wait for an interstitial that the start page and the loader page share.
namespace game::adwait {

// `outcome` (registered as `name`) runs when the ad manager reports SCREEN_DISMISSED or
// FAILED_LOAD; meanwhile the game is muted and counts as loading, so losing the focus opens no
// resume panel.
void arm(GameRoot& root, std::string_view name, std::function<void()> outcome);

// Ends a wait that arm() set up: unbinds `name`, unmutes, and the game no longer counts as
// loading. Only where the ad path was armed (ads supported and a FAILED_LOAD listener present):
// a direct call without ads does nothing.
void end(GameRoot& root, std::string_view name);

}  // namespace game::adwait
