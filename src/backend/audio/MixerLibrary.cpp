#include "backend/audio/MixerLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace backend {
namespace {

// The name the program was linked against, major version included.
constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";

struct Loaded {
  MixerLibrary functions{};
  bool ok = false;
  std::string error;
};

template <class F>
bool resolve(void* handle, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  if (!out && error.empty()) error = std::string(kSoname) + " has no " + name;
  return out != nullptr;
}

Loaded loadOnce() {
  Loaded l;
  // Never closed: SDL's audio thread may run the mixer's code until the process ends.
  void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    l.error = why ? why : std::string("cannot load ") + kSoname;
    return l;
  }
  MixerLibrary& f = l.functions;
  l.ok = resolve(handle, "Mix_OpenAudio", f.openAudio, l.error) & resolve(handle, "Mix_CloseAudio", f.closeAudio, l.error) &
         resolve(handle, "Mix_AllocateChannels", f.allocateChannels, l.error) &
         resolve(handle, "Mix_LoadWAV_RW", f.loadWavRw, l.error) & resolve(handle, "Mix_FreeChunk", f.freeChunk, l.error) &
         resolve(handle, "Mix_PlayChannelTimed", f.playChannelTimed, l.error) &
         resolve(handle, "Mix_HaltChannel", f.haltChannel, l.error) & resolve(handle, "Mix_Playing", f.playing, l.error) &
         resolve(handle, "Mix_Volume", f.volume, l.error);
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
