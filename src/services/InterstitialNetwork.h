#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class Runtime;
}

namespace services {

// An interstitial network beside the ad manager. The shell starts every network of its list at
// launch; on the end page it shows the interstitial of the first started network that has one
// cached.
class InterstitialNetwork {
 public:
  // The shell's side, given at start: where a network reports what the player does with its ads.
  struct Host {
    // Mutes (false) or unmutes (true) the whole game.
    std::function<void(bool)> activateSound;
    // An ad or an outside link is about to take the screen: the next loss of focus opens no
    // resume panel (and clears it). A network clears it when its ad is gone or failed.
    bool& focusLossExcused;
    // The game was muted because the player clicked an ad; the network unmutes it at the next
    // close or when the game is in front again, and clears it.
    bool& mutedByAdClick;
  };

  virtual ~InterstitialNetwork() = default;
  // Starts the SDK on the systems it runs on and binds its events to `host`; it is started()
  // once the SDK reports that it is ready, and caches its first interstitial then.
  virtual void start(Host host) = 0;
  virtual bool started() const = 0;
  // Asks the SDK for an interstitial; has() tells whether one is cached; show() shows it.
  virtual void cache() = 0;
  virtual bool has() const = 0;
  virtual void show() = 0;
};

// One row of the shell's list of networks: a name for the trace and how to make the network.
struct InterstitialNetworkRow {
  std::string name;
  std::function<std::shared_ptr<InterstitialNetwork>(rt::Runtime&)> make;
};
using InterstitialNetworkList = std::vector<InterstitialNetworkRow>;

}  // namespace services
