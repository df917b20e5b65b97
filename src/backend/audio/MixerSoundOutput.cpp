/*
 * Plays named sounds on mixer channels and hands out playback ids that outlive the channel's use.
 * play() opens the device on first need, finds or loads the chunk, picks an idle channel and
 * records the new id in both slots_ and channels_. The other calls turn an id back into a channel
 * through channelOf, and an id whose channel was reused is simply unknown. As channels_ and slots_
 * stay empty until the device is open, those calls do not touch a null mix_.
 */
#include "backend/audio/MixerSoundOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "backend/audio/MixerLibrary.h"
#include "backend/audio/QuietStderr.h"
#include "runtime/Trace.h"

namespace backend {
namespace {

// The header states the constant itself so that its users need not include SDL_mixer; the build
// stops here if the two ever differ.
static_assert(kMixerMaxVolume == MIX_MAX_VOLUME);

constexpr int kInitialChannels = 16;

// std::clamp hands NaN back unchanged, and rounding NaN to an integer has no defined result, so
// NaN counts as silence.
double clamp01(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

// Class names come from game code, but never let one walk out of the sound folder.
bool plausibleClassName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

}  // namespace

// For example, 0.5 on the channel and 0.5 globally give 0.25 * 128 = 32.
int mixerVolume(double channelVolume, double globalVolume) {
  return static_cast<int>(std::lround(clamp01(channelVolume) * clamp01(globalVolume) * kMixerMaxVolume));
}

MixerSoundOutput::MixerSoundOutput(std::string soundDir) : dir_(std::move(soundDir)) {}

// Chunks, device and subsystem are released in the reverse order of their making. Only an open
// device has any of them.
MixerSoundOutput::~MixerSoundOutput() {
  if (device_ != Device::Open) return;
  // Chunks may only be freed once no channel plays them.
  mix_->haltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c) mix_->freeChunk(c);
  mix_->closeAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerSoundOutput::openDevice(std::string_view forSound) {
  if (device_ == Device::Open) return true;
  // A failure is final, so later sounds neither probe the device again nor repeat the trace.
  if (device_ == Device::Failed) return false;
  std::string error;
  {
    // Without a device the sound libraries flood the terminal; the trace below says it once.
    QuietStderr quiet;
    if (!(mix_ = MixerLibrary::load(error))) {
      error = "no mixer library: " + error;
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
    } else if (mix_->openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      error = Mix_GetError();
      // Balances the successful SDL_InitSubSystem, since the destructor skips a device that
      // failed.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (!error.empty()) {
    device_ = Device::Failed;
    rt::trace("sound: no audio device, \"" + std::string(forSound) + "\" and all later sounds are silent: " +
              error);
    return false;
  }
  device_ = Device::Open;
  // Sized by what the mixer reports, so an index into slots_ is a valid mixer channel.
  slots_.assign(static_cast<size_t>(mix_->allocateChannels(kInitialChannels)), Slot{});
  return true;
}

Mix_Chunk* MixerSoundOutput::chunk(std::string_view soundClass) {
  std::string name(soundClass);
  if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  // The game's sounds are Ogg Vorbis; a WAV of the same name serves where there is none.
  std::string path = dir_ + "/" + name + ".ogg";
  // With an error code the check does not throw; a path that cannot be examined falls back to the
  // WAV.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) path = dir_ + "/" + name + ".wav";
  if (!plausibleClassName(soundClass)) {
    rt::trace("sound: \"" + name + "\" is not a sound class name, it stays silent");
  } else if (!(c = mix_->loadWavRw(SDL_RWFromFile(path.c_str(), "rb"), 1))) {
    rt::trace("sound: cannot load \"" + name + "\" from " + path + ", it stays silent: " + Mix_GetError());
  }
  // A null chunk is stored too, which keeps a bad sound from being loaded and traced again.
  chunks_.emplace(std::move(name), c);
  return c;
}

int MixerSoundOutput::freeChannel() {
  for (size_t ch = 0; ch < slots_.size(); ++ch)
    if (!mix_->playing(static_cast<int>(ch))) return static_cast<int>(ch);
  // With all channels busy their number doubles, from 16 to 32 for example. The new ones start at
  // the old count; if the mixer adds none, the result is -1.
  const int first = static_cast<int>(slots_.size());
  slots_.resize(static_cast<size_t>(mix_->allocateChannels(first * 2)));
  return first < static_cast<int>(slots_.size()) ? first : -1;
}

int MixerSoundOutput::channelOf(rt::ChannelId id) const {
  auto it = channels_.find(id);
  return it == channels_.end() ? -1 : it->second;
}

rt::ChannelId MixerSoundOutput::play(std::string_view soundClass, int loops, double volume) {
  if (!openDevice(soundClass)) return 0;
  Mix_Chunk* c = chunk(soundClass);
  if (!c) return 0;
  const int ch = freeChannel();
  if (ch < 0) {
    rt::trace("sound: no mixer channel for \"" + std::string(soundClass) + "\"");
    return 0;
  }
  Slot& slot = slots_[static_cast<size_t>(ch)];
  // The channel's previous playback has ended, so its id is forgotten before the slot changes
  // hands. An owner of 0 matches no entry, as ids start at 1.
  channels_.erase(slot.owner);
  slot = Slot{next_++, clamp01(volume)};
  // Set the volume before starting so the first mixed samples are already scaled.
  mix_->volume(ch, mixerVolume(slot.volume, global_));
  // The mixer counts repeats after the first pass, so 3 plays become 2 and 0 or 1 becomes 0.
  // Without the max, 0 would become -1, which loops forever.
  if (mix_->playChannelTimed(ch, c, std::max(loops, 1) - 1, -1) < 0) {
    rt::trace("sound: cannot play \"" + std::string(soundClass) + "\": " + Mix_GetError());
    slot.owner = 0;
    return 0;
  }
  channels_.emplace(slot.owner, ch);
  return slot.owner;
}

void MixerSoundOutput::stop(rt::ChannelId channel) {
  if (int ch = channelOf(channel); ch >= 0) mix_->haltChannel(ch);
}

void MixerSoundOutput::setVolume(rt::ChannelId channel, double volume) {
  const int ch = channelOf(channel);
  if (ch < 0) return;
  Slot& slot = slots_[static_cast<size_t>(ch)];
  slot.volume = clamp01(volume);
  mix_->volume(ch, mixerVolume(slot.volume, global_));
}

bool MixerSoundOutput::isPlaying(rt::ChannelId channel) const {
  const int ch = channelOf(channel);
  return ch >= 0 && mix_->playing(ch) != 0;
}

void MixerSoundOutput::setGlobalVolume(double volume) {
  global_ = clamp01(volume);
  // The slots keep their unscaled volumes, so lowering the global volume to 0 and raising it again
  // restores each playback's level.
  for (size_t ch = 0; ch < slots_.size(); ++ch)
    if (slots_[ch].owner) mix_->volume(static_cast<int>(ch), mixerVolume(slots_[ch].volume, global_));
}

void MixerSoundOutput::stopAll() {
  if (device_ == Device::Open) mix_->haltChannel(-1);
}

int MixerSoundOutput::appliedVolume(rt::ChannelId channel) const {
  const int ch = channelOf(channel);
  // A volume of -1 asks the mixer for the current value without changing it.
  return ch < 0 ? -1 : mix_->volume(ch, -1);
}

}  // namespace backend
