#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Event.h"
#include "runtime/SoundOutput.h"

namespace rt {
class Clip;
}

namespace game {

class GameRoot;

// A volume setting that can be applied to one playback or to the global mix.
struct SoundTransform {
  double volume = 1;
};

// The named sound functions of the root, the two music loops on one channel, the menu bar's
// music and effects toggles, and the one switch that mutes and unmutes everything.
class GameSound {
 public:
  static constexpr int kLoopCount = 1000;
  static constexpr double kMusicVolume = 0.2;

  explicit GameSound(GameRoot& root);

  // Start page entry: fresh sound objects and empty channels, then music 1.
  void setUp();

  void bg1soundChannel();
  void bg2soundChannel();

  void dream1sound() { effect("dream1sound"); }
  void photosound() { effect("photosound"); }
  void soapsound() { effect("soapsound"); }
  void pointsound() { effect("pointsound"); }
  void cutsound() { effect("cutsound"); }
  void mixsound() { effect("mixsound"); }
  void mixersound() { effect("mixersound"); }
  void wrongsound() { effect("wrongsound"); }
  void magicsound() { effect("magicsound"); }
  void teapoursound() { effect("teapoursound"); }
  void timer1sound() { effect("timer1sound"); }
  void dryersound() { effect("dryersound"); }
  void showersound1() { effect("showersound1"); }
  void showersound() { effect("showersound"); }
  void giftsound() { effect("giftsound"); }
  void spraysound() { effect("spraysound"); }
  void dropsound() { effect("dropsound"); }
  void panel2sound() { effect("panel2sound"); }
  void winnersound() { effect("winnersound"); }
  void bubblesound() { effect("bubblesound"); }
  void rollsound(rt::Event* = nullptr) { effect("rollsound"); }
  void clicksound(rt::Event* = nullptr) { effect("clicksound"); }
  void rollsound1() { effect("rollsound1"); }
  void levelupsound() { effect("levelupsound"); }
  void panelsound() { effect("panelsound"); }
  void finalsound() { effect("finalsound"); }
  void dressupsound() { effect("dressupsound"); }
  void iconsound1() { effect("iconsound1"); }
  void iconsound() { effect("iconsound"); }
  void effectsound() { effect("effectsound"); }
  void gigglesound() { effect("gigglesound"); }
  void giggle2sound() { effect("giggle2sound"); }
  // The giggle of a tapped animal on any shell page: on the preloader, before the start page has
  // made the sound objects (and with no menu bar, so effects are on), it plays the asset itself.
  void tapGiggle();
  void squeaksound() { effect("squeaksound"); }
  void squeak2sound() { effect("squeak2sound"); }
  void boingsound() { effect("boingsound"); }
  void chimesound() { effect("chimesound"); }
  void popsound() { effect("popsound"); }
  void hintsound() { effect("hintsound"); }

  // Calls the sound function of that name; false when there is none.
  bool call(std::string_view soundFunction);
  // Whether a sound function of that name exists (the art's cues and the level tables name them).
  static bool has(std::string_view soundFunction);

  // Mouse-down handlers on the root: the music toggle and the effects toggle.
  void music(rt::Event& event);
  void musicFun1(rt::Event& event);

  void activateSound(bool activate);

  bool musicOn() const;
  bool effectsOn() const;
  // Stops the playback a channel field holds, if any.
  void stop(rt::ChannelId channel);
  // Stops every looping effect (the dryer, shower, water, timer and tea loops): a level's loops
  // end with the level.
  void stopLoops();

  // Sound objects: asset classes, present from the first start page on.
  std::optional<std::string> bg1sound, bg2sound;
  std::map<std::string, std::string, std::less<>> effectSounds;  // sound field -> asset class
  SoundTransform volumeAdjust;

  rt::ChannelId bgChannel = 0;
  rt::ChannelId btnsoundChannel = 0;
  rt::ChannelId dryersoundChannel = 0;
  rt::ChannelId watersoundChannel = 0;
  rt::ChannelId timesoundChannel = 0;
  rt::ChannelId showersoundChannel = 0;
  rt::ChannelId teasoundChannel = 0;

 private:
  rt::SoundOutput& out() const;
  rt::Clip& musicToggle() const;
  rt::Clip& effectsToggle() const;
  void effect(std::string_view function);
  // Restarts the music channel with `sound` at the music's volume; none: the channel stays quiet.
  void playMusic(const std::optional<std::string>& sound);

  GameRoot& root_;
};

}  // namespace game
