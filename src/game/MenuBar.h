#pragma once

namespace rt {
class Event;
}

namespace game {
class GameRoot;
}

// The menu button and bar (home, close, music and effects toggles), the hover highlight that
// every button of the game shares, and the more-games button.
namespace game::menubar {

// Start page entry: bar closed, its buttons and toggles armed, the toggles' press handlers on.
void setUp(GameRoot& root);
// Each screen arms its own more-games button, its icon placed in the reading order (again after
// each change of language).
void armMoreGamesButton(GameRoot& root);
void placeMoreGamesIcon(GameRoot& root);

void setmenuFunc01(GameRoot& root);
void closeBtnFunc01(GameRoot& root);
void gamesUrl(GameRoot& root);
// The menu button shown and the bar closed: exactly one of them is up on every screen that
// shows the button.
void showMenuButton(GameRoot& root);

void itemOverFun(GameRoot& root, rt::Event& event);
void outFun(GameRoot& root);

void moregamesbtnfunc(GameRoot& root);
void btnLinkHandler(GameRoot& root, rt::Event* event = nullptr);

}  // namespace game::menubar
