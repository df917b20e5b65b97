/*
 * Holds one reference each on SDL's video subsystem and GL library, which SDL counts, so windows
 * closing meanwhile do not unload them.
 */
#include "backend/video/HeadlessVideo.h"

#include <SDL.h>

#include <string>

#include "runtime/Trace.h"

namespace backend {

HeadlessVideo::HeadlessVideo() {
  // The driver a headless window asks for (see Window).
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!video_) return;
  gl_ = SDL_GL_LoadLibrary(nullptr) == 0;
  if (!gl_) rt::trace(std::string("video: GL library not kept loaded: ") + SDL_GetError());
}

HeadlessVideo::~HeadlessVideo() {
  // Released in reverse order, as the GL library belongs to the video subsystem.
  if (gl_) SDL_GL_UnloadLibrary();
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace backend
