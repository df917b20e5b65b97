#include "soundgen/Catalog.h"

#include <algorithm>

#include "soundgen/Mix.h"
#include "soundgen/Recipes.h"

namespace soundgen {

namespace {

constexpr double kMinOneShot = 0.1;
constexpr double kMaxOneShot = 1.95;

// Peaks are set by ear of loudness: dense sounds (hums, the wobbly "uh-oh", steady beds) sit
// lower so that nothing jumps out, and the soft click stays quiet on purpose.
constexpr Recipe kCatalog[] = {
    {"bg1", Kind::Music, -3.0, recipes::bg1},
    {"bg2", Kind::Music, -3.0, recipes::bg2},
    {"dream1", Kind::OneShot, -3.0, recipes::dream1},
    {"photo", Kind::OneShot, -4.0, recipes::photo},
    {"soap", Kind::OneShot, -3.5, recipes::soap},
    {"correct", Kind::OneShot, -3.0, recipes::correct},
    {"cut", Kind::OneShot, -4.0, recipes::cut},
    {"mix", Kind::OneShot, -3.5, recipes::mix},
    {"mixer", Kind::OneShot, -9.0, recipes::mixer},
    {"wrong", Kind::OneShot, -8.0, recipes::wrong},
    {"magicsud", Kind::OneShot, -3.0, recipes::magicsud},
    {"teapour", Kind::Loop, -6.0, recipes::teapour},
    {"timer1", Kind::Loop, -6.0, recipes::timer1},
    {"dryer", Kind::Loop, -7.0, recipes::dryer},
    {"shower1", Kind::Loop, -6.0, recipes::shower1},
    {"shower", Kind::Loop, -7.0, recipes::shower},
    {"gift", Kind::OneShot, -3.0, recipes::gift},
    {"spray1", Kind::OneShot, -4.0, recipes::spray1},
    {"drop", Kind::OneShot, -3.0, recipes::drop},
    {"panel2", Kind::OneShot, -4.0, recipes::panel2},
    {"winner", Kind::OneShot, -3.0, recipes::winner},
    {"bubble", Kind::OneShot, -3.0, recipes::bubble},
    {"btn", Kind::OneShot, -6.0, recipes::btn},
    {"levelup", Kind::OneShot, -3.0, recipes::levelup},
    {"panel", Kind::OneShot, -4.0, recipes::panel},
    {"finalsnd", Kind::OneShot, -3.0, recipes::finalsnd},
    {"dsound", Kind::OneShot, -3.0, recipes::dsound},
    {"iconsud1", Kind::OneShot, -3.0, recipes::iconsud1},
    {"introsud", Kind::OneShot, -3.0, recipes::introsud},
    {"effect2", Kind::OneShot, -3.0, recipes::effect2},
    {"giggle", Kind::OneShot, -5.0, recipes::giggle},
    {"giggle2", Kind::OneShot, -5.0, recipes::giggle2},
    {"squeak", Kind::OneShot, -6.0, recipes::squeak},
    {"squeak2", Kind::OneShot, -6.0, recipes::squeak2},
    {"boing", Kind::OneShot, -5.0, recipes::boing},
    {"chime", Kind::OneShot, -5.0, recipes::chime},
    {"pop", Kind::OneShot, -6.0, recipes::pop},
    {"hint", Kind::OneShot, -7.0, recipes::hint},
};

// The order matters. Silence is trimmed before the length is judged, and a sound cut at 1.95 s
// gets a 0.2 s fade in place of an abrupt end. Padding comes last: done earlier, the closing fade
// would fall on the added zeros and miss the real end.
void finishOneShot(Signal& s) {
  trimTrailingSilence(s, -50.0);
  if (s.size() > samplesFor(kMaxOneShot)) {
    s.resize(samplesFor(kMaxOneShot));
    fadeOut(s, 0.2);
  }
  fadeIn(s, 0.001);
  fadeOut(s, 0.01);
  if (s.size() < samplesFor(kMinOneShot)) s.resize(samplesFor(kMinOneShot), 0.0);
}

}  // namespace

std::span<const Recipe> catalog() { return kCatalog; }

// Needs the exact name and gives null for an unknown one. The pointer leads into the static table,
// so the caller must not free it.
const Recipe* findRecipe(std::string_view name) {
  auto it = std::find_if(std::begin(kCatalog), std::end(kCatalog), [&](const Recipe& r) { return r.name == name; });
  return it == std::end(kCatalog) ? nullptr : &*it;
}

Sound finishedSound(const Recipe& recipe) {
  Sound sound = recipe.render();
  if (recipe.kind == Kind::OneShot) {
    Signal s = channelOf(sound, 0);
    finishOneShot(s);
    sound = monoSound(std::move(s));
  }
  // Comes after trimming and fading, since either can remove or lower the loudest sample.
  scaleToPeak(sound, recipe.peakDb);
  return sound;
}

}  // namespace soundgen
