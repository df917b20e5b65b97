#include "backend/audio/MixerLibrary.h"

#include <mutex>

#include "backend/LoadedLibrary.h"

namespace backend {
namespace {

struct Loaded {
  MixerLibrary functions{};
  bool ok = false;
  std::string error;
};

Loaded loadOnce() {
  Loaded l;
  // The name the program was linked against; never closed: SDL's audio thread may run the
  // mixer's code until the process ends.
  LoadedLibrary lib("libSDL2_mixer-2.0.so.0");
  MixerLibrary& f = l.functions;
  lib.resolve("Mix_OpenAudio", f.openAudio);
  lib.resolve("Mix_CloseAudio", f.closeAudio);
  lib.resolve("Mix_AllocateChannels", f.allocateChannels);
  lib.resolve("Mix_LoadWAV_RW", f.loadWavRw);
  lib.resolve("Mix_FreeChunk", f.freeChunk);
  lib.resolve("Mix_PlayChannelTimed", f.playChannelTimed);
  lib.resolve("Mix_HaltChannel", f.haltChannel);
  lib.resolve("Mix_Playing", f.playing);
  lib.resolve("Mix_Volume", f.volume);
  l.ok = lib.ok();
  l.error = lib.error();
  return l;
}

}  // namespace

const MixerLibrary* MixerLibrary::load(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = loadOnce(); });
  if (!loaded.ok) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace backend
