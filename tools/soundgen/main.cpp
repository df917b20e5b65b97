/*
 * Writes the sounds to the directory given as the sole argument, then prints a summary line for
 * each; exits with 2 on wrong usage and 1 on an exception.
 */
#include <cstdio>
#include <exception>

#include "soundgen/Generate.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argc > 0 ? argv[0] : "sudsy-soundgen");
    return 2;
  }
  try {
    for (const soundgen::WrittenSound& s : soundgen::writeAllSounds(argv[1])) {
      std::printf("%-10s %d ch %6.2f s  peak %5.1f dBFS\n", s.name.c_str(), s.channels, s.seconds, s.peakDb);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sudsy-soundgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
