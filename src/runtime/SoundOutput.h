#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

using ChannelId = uint64_t;

// Sound assets by class name. Each play starts a new playback on its own channel.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // `loops` is the number of plays (1 = once); returns 0 when nothing could be played.
  virtual ChannelId play(std::string_view soundClass, int loops = 1, double volume = 1.0) = 0;
  virtual void stop(ChannelId channel) = 0;
  virtual void setVolume(ChannelId channel, double volume) = 0;
  virtual bool isPlaying(ChannelId channel) const = 0;
  // Scales every playback.
  virtual void setGlobalVolume(double volume) = 0;
  virtual double globalVolume() const = 0;
  virtual void stopAll() = 0;
};

// Records what would be heard; used headless and in tests. Playbacks never end by themselves,
// but only the last `kept` plays are remembered (and every looping one still playing), so a
// headless game that runs for hours holds bounded memory: an older single play counts as ended.
class RecordingSoundOutput : public SoundOutput {
 public:
  static constexpr size_t kDefaultKept = 4096;
  explicit RecordingSoundOutput(size_t kept = kDefaultKept) : kept_(kept) {}

  struct Playback {
    ChannelId id;
    std::string soundClass;
    int loops;
    double volume;
    bool playing;
  };

  ChannelId play(std::string_view soundClass, int loops, double volume) override;
  void stop(ChannelId channel) override;
  void setVolume(ChannelId channel, double volume) override;
  bool isPlaying(ChannelId channel) const override;
  void setGlobalVolume(double volume) override { global_ = volume; }
  double globalVolume() const override { return global_; }
  void stopAll() override;

  const std::vector<Playback>& playbacks() const { return playbacks_; }
  const Playback* find(ChannelId channel) const;
  // Class names in the order they were played (the remembered ones).
  std::vector<std::string> played() const;
  std::vector<std::string> playing() const;
  void clear() { playbacks_.clear(); }

 private:
  Playback* lookup(ChannelId channel);
  void forgetOldest();

  size_t kept_;
  std::vector<Playback> playbacks_;
  double global_ = 1.0;
  ChannelId next_ = 1;
};

}  // namespace rt
