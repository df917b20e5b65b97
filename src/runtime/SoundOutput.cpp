#include "runtime/SoundOutput.h"

#include <algorithm>

namespace rt {

ChannelId RecordingSoundOutput::play(std::string_view soundClass, int loops, double volume) {
  // Forgotten in batches, so that each play costs the same on average.
  if (playbacks_.size() >= 2 * kept_) forgetOldest();
  playbacks_.push_back({next_, std::string(soundClass), loops, volume, true});
  return next_++;
}

// Keeps the last `kept_` plays and, older than those, the loops still playing (the music).
void RecordingSoundOutput::forgetOldest() {
  const auto recent = playbacks_.end() - static_cast<std::ptrdiff_t>(std::min(kept_, playbacks_.size()));
  const auto kept = std::remove_if(playbacks_.begin(), recent, [](const Playback& p) { return !(p.playing && p.loops > 1); });
  playbacks_.erase(kept, recent);
}

RecordingSoundOutput::Playback* RecordingSoundOutput::lookup(ChannelId channel) {
  // Ids grow with every play and stay in order.
  auto it = std::lower_bound(playbacks_.begin(), playbacks_.end(), channel,
                             [](const Playback& p, ChannelId id) { return p.id < id; });
  return it != playbacks_.end() && it->id == channel ? &*it : nullptr;
}

const RecordingSoundOutput::Playback* RecordingSoundOutput::find(ChannelId channel) const {
  return const_cast<RecordingSoundOutput*>(this)->lookup(channel);
}

void RecordingSoundOutput::stop(ChannelId channel) {
  if (auto* p = lookup(channel)) p->playing = false;
}

void RecordingSoundOutput::setVolume(ChannelId channel, double volume) {
  if (auto* p = lookup(channel)) p->volume = volume;
}

bool RecordingSoundOutput::isPlaying(ChannelId channel) const {
  auto* p = find(channel);
  return p && p->playing;
}

void RecordingSoundOutput::stopAll() {
  for (auto& p : playbacks_) p.playing = false;
}

std::vector<std::string> RecordingSoundOutput::played() const {
  std::vector<std::string> out;
  for (auto& p : playbacks_) out.push_back(p.soundClass);
  return out;
}

std::vector<std::string> RecordingSoundOutput::playing() const {
  std::vector<std::string> out;
  for (auto& p : playbacks_)
    if (p.playing) out.push_back(p.soundClass);
  return out;
}

}  // namespace rt
