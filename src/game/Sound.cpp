/*
 * Turns sound names into playbacks on a small set of channel fields. A fixed table maps each
 * effect function to a sound field, an asset and a channel; `setUp` copies field and asset into
 * `effectSounds`, and until it has run `effect` plays nothing. Whether music and effects are on is
 * kept nowhere but in the current frame of the two toggle clips in the menu bar, which the press
 * handlers change and the play functions read. Muting goes through the global volume and leaves
 * the toggles alone.
 */
#include "game/Sound.h"

#include <array>

#include "game/GameRoot.h"

namespace game {
namespace {

// One-shot effects share Btn; each looping effect has a channel of its own, so that it can be
// stopped by itself.
enum class Channel { Btn, Tea, Time, Dryer, Shower, Water };

// `function` is the name callers use and `field` the key into `effectSounds`. Several functions
// may share a field: rollsound, clicksound and rollsound1 all lead to btnsound1.
struct EffectSpec {
  std::string_view function;
  std::string_view field;
  std::string_view asset;
  Channel channel;
  bool loop;
};

// Keep the size equal to the number of rows: a larger one would add rows with empty names, and an
// empty name would then count as a known effect.
constexpr std::array<EffectSpec, 38> kEffects{{
    {"dream1sound", "btnsound57", "dream1", Channel::Btn, false},
    {"photosound", "btnsound141", "photo", Channel::Btn, false},
    {"soapsound", "btnsound81", "soap", Channel::Btn, false},
    {"pointsound", "btnsound55", "correct", Channel::Btn, false},
    {"cutsound", "btnsound20", "cut", Channel::Btn, false},
    {"mixsound", "btnsound26", "mix", Channel::Btn, false},
    {"mixersound", "btnsound24", "mixer", Channel::Btn, false},
    {"wrongsound", "btnsound19", "wrong", Channel::Btn, false},
    {"magicsound", "btnsound18", "magicsud", Channel::Btn, false},
    {"teapoursound", "btnsound25", "teapour", Channel::Tea, true},
    {"timer1sound", "btnsound45", "timer1", Channel::Time, true},
    {"dryersound", "btnsound14", "dryer", Channel::Dryer, true},
    {"showersound1", "btnsound23", "shower1", Channel::Shower, true},
    {"showersound", "btnsound13", "shower", Channel::Water, true},
    {"giftsound", "btnsound16", "gift", Channel::Btn, false},
    {"spraysound", "btnsound46", "spray1", Channel::Btn, false},
    {"dropsound", "btnsound3", "drop", Channel::Btn, false},
    {"panel2sound", "btnsound35", "panel2", Channel::Btn, false},
    {"winnersound", "btnsound29", "winner", Channel::Btn, false},
    {"bubblesound", "btnsound12", "bubble", Channel::Btn, false},
    {"rollsound", "btnsound1", "btn", Channel::Btn, false},
    {"clicksound", "btnsound1", "btn", Channel::Btn, false},
    {"rollsound1", "btnsound1", "btn", Channel::Btn, false},
    {"levelupsound", "btnsound_4", "levelup", Channel::Btn, false},
    {"panelsound", "btnsound5", "panel", Channel::Btn, false},
    {"finalsound", "btnsound21", "finalsnd", Channel::Btn, false},
    {"dressupsound", "btnsound01", "dsound", Channel::Btn, false},
    {"iconsound1", "btnsound7", "iconsud1", Channel::Btn, false},
    {"iconsound", "btnsound8", "introsud", Channel::Btn, false},
    {"effectsound", "btnsound39", "effect2", Channel::Btn, false},
    // The props' and animals' answers to a touch, the hints' cue, wrong drops and small rewards.
    {"gigglesound", "btnsound150", "giggle", Channel::Btn, false},
    {"giggle2sound", "btnsound151", "giggle2", Channel::Btn, false},
    {"squeaksound", "btnsound152", "squeak", Channel::Btn, false},
    {"squeak2sound", "btnsound153", "squeak2", Channel::Btn, false},
    {"boingsound", "btnsound154", "boing", Channel::Btn, false},
    {"chimesound", "btnsound155", "chime", Channel::Btn, false},
    {"popsound", "btnsound156", "pop", Channel::Btn, false},
    {"hintsound", "btnsound157", "hint", Channel::Btn, false},
}};

// The pointer leads into the constant table, so it stays valid; null means the name is unknown.
const EffectSpec* findEffect(std::string_view function) {
  for (const auto& e : kEffects)
    if (e.function == function) return &e;
  return nullptr;
}

bool onMenuScreen(const std::string& label) {
  return label == "startpage" || label == "selectionpage" || label == "endpage";
}

std::string pressedName(const rt::Event& event) {
  auto* target = event.targetObject();
  return target ? target->name() : std::string();
}

// Returns a reference so that `effect` can store the new playback's id in the field itself.
rt::ChannelId& channelField(GameSound& s, Channel channel) {
  switch (channel) {
    case Channel::Tea: return s.teasoundChannel;
    case Channel::Time: return s.timesoundChannel;
    case Channel::Dryer: return s.dryersoundChannel;
    case Channel::Shower: return s.showersoundChannel;
    case Channel::Water: return s.watersoundChannel;
    case Channel::Btn: break;
  }
  return s.btnsoundChannel;
}

}  // namespace

GameSound::GameSound(GameRoot& root) : root_(root) {}

rt::SoundOutput& GameSound::out() const { return root_.runtime().sound(); }

rt::Clip& GameSound::musicToggle() const { return root_.findClip("menubar.snd_mc"); }
rt::Clip& GameSound::effectsToggle() const { return root_.findClip("menubar.snd_mc1"); }

// Frame 1 of a toggle means on; any other frame means off.
bool GameSound::musicOn() const { return musicToggle().currentFrame() == 1; }
bool GameSound::effectsOn() const { return effectsToggle().currentFrame() == 1; }

// An id of 0 stands for no playback. The id comes by value, so the caller's field keeps its old
// number unless the caller clears it.
void GameSound::stop(rt::ChannelId channel) {
  if (channel) out().stop(channel);
}

void GameSound::setUp() {
  bg1sound = "bg1";
  bg2sound = "bg2";
  bgChannel = 0;
  volumeAdjust = SoundTransform{};
  // Needs `bg1sound` from above, and reads the music toggle, so with music off the start page
  // stays silent.
  bg1soundChannel();
  effectSounds.clear();
  // Rows that share a field also share the asset, so the 38 rows make 36 entries and their order
  // does not matter.
  for (const auto& e : kEffects) effectSounds[std::string(e.field)] = std::string(e.asset);
  btnsoundChannel = dryersoundChannel = watersoundChannel = timesoundChannel = showersoundChannel =
      teasoundChannel = 0;
}

void GameSound::playMusic(const std::optional<std::string>& sound) {
  // Stopping comes before the test for a sound, so a call with none still silences the previous
  // track.
  stop(bgChannel);
  if (!sound) return;
  bgChannel = out().play(*sound, kLoopCount, 1.0);
  // Kept in `volumeAdjust` as well, because `music` later passes this value to the global volume.
  volumeAdjust.volume = kMusicVolume;
  out().setVolume(bgChannel, volumeAdjust.volume);
}

void GameSound::bg1soundChannel() { playMusic(musicOn() ? bg1sound : std::nullopt); }
void GameSound::bg2soundChannel() { playMusic(musicOn() ? bg2sound : std::nullopt); }

// An unknown name is ignored without a trace. The map is checked before the toggle, so the menu
// bar is not looked up until `setUp` has filled the map.
void GameSound::effect(std::string_view function) {
  const EffectSpec* entry = findEffect(function);
  if (!entry) return;
  auto sound = effectSounds.find(entry->field);
  if (sound == effectSounds.end()) return;  // before the first start page no sound exists
  if (!effectsOn()) return;
  rt::ChannelId& field = channelField(*this, entry->channel);
  // A one-shot effect never cuts off the one before it. A loop does: a second loop on the same
  // field would lose the first one's handle, and nothing could stop it any more.
  if (entry->loop) stop(field);
  // For one-shots the field holds just the latest playback; an earlier one plays out with its id
  // forgotten.
  field = out().play(sound->second, entry->loop ? kLoopCount : 1, 1.0);
}

void GameSound::tapGiggle() {
  // A filled map shows that `setUp` has run, so from then on the giggle obeys the effects toggle
  // like other effects.
  if (!effectSounds.empty()) return gigglesound();
  if (root_.currentFrame() == 1) btnsoundChannel = out().play("giggle", 1, 1.0);
}

void GameSound::stopLoops() {
  // Works through pointers so that each field is cleared too, which makes a second call harmless.
  for (rt::ChannelId* loop : {&dryersoundChannel, &watersoundChannel, &timesoundChannel, &showersoundChannel,
                              &teasoundChannel}) {
    stop(*loop);
    *loop = 0;
  }
}

bool GameSound::has(std::string_view soundFunction) {
  return soundFunction == "bg1soundChannel" || soundFunction == "bg2soundChannel" || findEffect(soundFunction);
}

// True means that the name is known, not that a sound was heard: the toggles may still keep it
// silent.
bool GameSound::call(std::string_view soundFunction) {
  if (soundFunction == "bg1soundChannel") bg1soundChannel();
  else if (soundFunction == "bg2soundChannel") bg2soundChannel();
  else if (findEffect(soundFunction)) effect(soundFunction);
  else return false;
  return true;
}

void GameSound::music(rt::Event& event) {
  const bool onToggle = pressedName(event) == "snd1_mc";
  rt::Clip& toggle = musicToggle();
  // Switching off works on every screen; switching on, below, depends on the screen's label.
  if (onToggle && toggle.currentFrame() == 1) {
    stop(bgChannel);
    toggle.gotoAndStop(2);
    return;
  }
  if (!onToggle) return;
  const std::string label = root_.currentLabel();
  // Elsewhere (preloader, loader page) music can be switched off but not on.
  const bool menu = onMenuScreen(label);
  // Menu screens get track 1 and level screens track 2. On other screens the toggle stays on its
  // off frame.
  if (!menu && !root_.levelNamed(label)) return;
  const auto& sound = menu ? bg1sound : bg2sound;
  if (!sound) return;
  // Played directly, because `bg1soundChannel` would still read the toggle as off; the frame
  // changes on the next line.
  playMusic(sound);
  toggle.gotoAndStop(1);
  // The menus hand the music's setting to the whole mix, so effects drop to a fifth too.
  if (menu) out().setGlobalVolume(volumeAdjust.volume);
}

void GameSound::musicFun1(rt::Event& event) {
  if (pressedName(event) != "snd1_mc1") return;
  rt::Clip& toggle = effectsToggle();
  // `effect` reads the toggle only when it starts a sound, so switching back on restarts no loop;
  // the next call of its function does.
  if (toggle.currentFrame() == 1) {
    toggle.gotoAndStop(2);
    stop(watersoundChannel);
    stop(dryersoundChannel);
    stop(showersoundChannel);
    stop(timesoundChannel);
  } else {
    toggle.gotoAndStop(1);
  }
}

void GameSound::activateSound(bool activate) {
  // On frame 1, the preloader, both mute and unmute are ignored and the global volume stays as it
  // was.
  if (root_.currentFrame() == 1) return;
  // An unmute gives everything back, whatever the music toggle says: with music off the effects
  // must still be heard.
  out().setGlobalVolume(activate ? 1 : 0);
}

}  // namespace game
