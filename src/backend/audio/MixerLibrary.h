#pragma once

#include <SDL_mixer.h>

#include <string>

namespace backend {

// SDL_mixer, loaded when the first sound needs it instead of with the program: a run that plays
// no sound (headless, the tests) never maps the mixer and the dozen decoder and sound-server
// libraries it needs, which took a tenth of the start-up. Loaded once a process and kept.
struct MixerLibrary {
  decltype(&Mix_OpenAudio) openAudio;
  decltype(&Mix_CloseAudio) closeAudio;
  decltype(&Mix_AllocateChannels) allocateChannels;
  decltype(&Mix_LoadWAV_RW) loadWavRw;
  decltype(&Mix_FreeChunk) freeChunk;
  decltype(&Mix_PlayChannelTimed) playChannelTimed;
  decltype(&Mix_HaltChannel) haltChannel;
  decltype(&Mix_Playing) playing;
  decltype(&Mix_Volume) volume;

  // The library, or null where it cannot be loaded, `error` then saying why (the same on every
  // call). Any thread.
  static const MixerLibrary* load(std::string& error);
};

}  // namespace backend
