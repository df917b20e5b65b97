/*
 * Command-line entry that generates all sounds into one directory, then prints a line for each and
 * the total size. It exits with 2 on wrong usage and 1 when generation throws.
 */
#include <cstdio>
#include <exception>
#include <string>

#include "soundgen/Generate.h"

// sudsy-soundgen [--wav] OUTDIR: every sound of the game as Ogg Vorbis (or WAV) in OUTDIR.
int main(int argc, char** argv) {
  // The flag counts only with a directory after it; a lone "--wav" is taken as OUTDIR.
  const bool wav = argc == 3 && std::string(argv[1]) == "--wav";
  if (argc != 2 && !wav) {
    std::fprintf(stderr, "usage: %s [--wav] OUTDIR\n", argc > 0 ? argv[0] : "sudsy-soundgen");
    return 2;
  }
  try {
    std::uintmax_t total = 0;
    for (const soundgen::WrittenSound& s :
         soundgen::writeAllSounds(argv[argc - 1], wav ? soundgen::SoundFormat::Wav : soundgen::SoundFormat::Ogg)) {
      std::printf("%-10s %d ch %6.2f s  peak %5.1f dBFS  %7ju bytes\n", s.name.c_str(), s.channels, s.seconds,
                  s.peakDb, s.bytes);
      total += s.bytes;
    }
    std::printf("%ju bytes in all\n", total);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sudsy-soundgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
