#pragma once

namespace rt {
class Event;
}

namespace game {
class GameRoot;
}

// Sound while the player is away through a cross-promotion link: muted from the click until
// the game is in front again or the more-games panel is dismissed.
namespace game::crosspromo {

void lumivexMoreAppsClicked(GameRoot& root, rt::Event& event);
void lumivexBannerClicked(GameRoot& root, rt::Event& event);
void lumivexOnActivate(GameRoot& root);
void lumivexMoreAppsDismissed(GameRoot& root, rt::Event& event);

}  // namespace game::crosspromo
