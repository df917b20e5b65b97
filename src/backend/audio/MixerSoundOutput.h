#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/SoundOutput.h"

struct Mix_Chunk;

namespace backend {

struct MixerLibrary;

inline constexpr int kMixerMaxVolume = 128;

// The mixer volume (0..kMixerMaxVolume) of a playback: its own volume scaled by the global one,
// both clamped to 0..1.
int mixerVolume(double channelVolume, double globalVolume);

// Sound assets played with SDL_mixer from `<soundDir>/<class>.wav`, loaded on first use and kept.
// The mixer library is loaded and the device opened on the first play. A missing or unreadable asset, or an audio device that
// cannot be opened, is traced once and then stays silent: play() returns 0.
class MixerSoundOutput : public rt::SoundOutput {
 public:
  explicit MixerSoundOutput(std::string soundDir);
  ~MixerSoundOutput() override;
  MixerSoundOutput(const MixerSoundOutput&) = delete;
  MixerSoundOutput& operator=(const MixerSoundOutput&) = delete;

  rt::ChannelId play(std::string_view soundClass, int loops = 1, double volume = 1.0) override;
  void stop(rt::ChannelId channel) override;
  void setVolume(rt::ChannelId channel, double volume) override;
  bool isPlaying(rt::ChannelId channel) const override;
  void setGlobalVolume(double volume) override;
  double globalVolume() const override { return global_; }
  void stopAll() override;

  // The volume the mixer applies to a playback now, or -1 once its mixer channel went to
  // another playback (diagnostics and tests).
  int appliedVolume(rt::ChannelId channel) const;
  int mixerChannels() const { return static_cast<int>(slots_.size()); }

 private:
  bool openDevice(std::string_view forSound);
  Mix_Chunk* chunk(std::string_view soundClass);
  int freeChannel();
  int channelOf(rt::ChannelId id) const;

  struct Slot {
    rt::ChannelId owner = 0;
    double volume = 1;
  };
  enum class Device { Closed, Open, Failed };

  std::string dir_;
  Device device_ = Device::Closed;
  const MixerLibrary* mix_ = nullptr;  // once the device was tried
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // nullptr: failed once, not retried
  std::unordered_map<rt::ChannelId, int> channels_;     // live ids only: one per mixer channel
  std::vector<Slot> slots_;                             // indexed by mixer channel
  double global_ = 1;
  rt::ChannelId next_ = 1;
};

}  // namespace backend
