/*
 * Basic level, mixing and edge operations on sample buffers, working in place. Gains are linear
 * factors; decibels are converted on the way in. Times in seconds become sample counts and are
 * limited to the buffer, so a fade longer than the sound simply spans all of it.
 */
#include "soundgen/Mix.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

void mixAt(Signal& dst, const Signal& src, std::size_t offset, double gain) {
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0);
  for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += gain * src[i];
}

void mixWrapped(Signal& loop, const Signal& src, std::size_t offset, double gain) {
  // An empty loop would make the modulo below divide by zero.
  if (loop.empty()) return;
  std::size_t n = loop.size();
  // In a loop of 100, a 25-sample source at offset 90 puts its last 15 samples at 0 to 14. A
  // source longer than the loop piles up on itself.
  for (std::size_t i = 0; i < src.size(); ++i) loop[(offset + i) % n] += gain * src[i];
}

void scale(Signal& s, double gain) {
  for (double& x : s) x *= gain;
}

double peak(const Signal& s) {
  double p = 0.0;
  for (double x : s) p = std::max(p, std::abs(x));
  return p;
}

double peak(const Sound& s) { return peak(s.samples); }

void scaleToPeak(Sound& s, double dbfs) {
  double p = peak(s);
  if (p > 0.0) scale(s.samples, dbToGain(dbfs) / p);
}

void fadeIn(Signal& s, double seconds) {
  std::size_t n = std::min(s.size(), samplesFor(seconds));
  for (std::size_t i = 0; i < n; ++i) s[i] *= double(i) / double(n);
}

void fadeOut(Signal& s, double seconds) {
  std::size_t n = std::min(s.size(), samplesFor(seconds));
  // Counts back from the end, so the very last sample becomes zero.
  for (std::size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= double(i) / double(n);
}

void endWithFade(Signal& s, double fadeStart, double end) {
  // Only ever shortens: a sound that already stops before end keeps its length.
  s.resize(std::min(s.size(), samplesFor(end)), 0.0);
  std::size_t from = samplesFor(fadeStart);
  for (std::size_t i = from; i < s.size(); ++i) s[i] *= double(s.size() - i) / double(s.size() - from);
}

void trimTrailingSilence(Signal& s, double relativeDb) {
  double floor = peak(s) * dbToGain(relativeDb);
  // In an all-zero signal the floor is 0 and the strict comparison drops nothing.
  std::size_t end = s.size();
  while (end > 0 && std::abs(s[end - 1]) < floor) --end;
  s.resize(end);
}

}  // namespace soundgen
