#include "runtime/SoundOutput.h"

namespace rt {

ChannelId RecordingSoundOutput::play(std::string_view soundClass, int loops, double volume) {
  playbacks_.push_back({next_, std::string(soundClass), loops, volume, true});
  return next_++;
}

RecordingSoundOutput::Playback* RecordingSoundOutput::lookup(ChannelId channel) {
  for (auto& p : playbacks_)
    if (p.id == channel) return &p;
  return nullptr;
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
