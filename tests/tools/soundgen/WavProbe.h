#pragma once

// Test-side view of the generator's output: a RIFF reader written from the file format, not
// from the writer, and the seam measure used for every loop.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace soundgen::testing {

struct ParsedWav {
  std::uint16_t format = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t byteRate = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint32_t dataBytes = 0;
  std::vector<std::int16_t> samples;  // interleaved

  std::size_t frames() const { return channels ? samples.size() / channels : 0; }
  double seconds() const { return sampleRate ? double(frames()) / sampleRate : 0.0; }
  std::vector<double> channel(int c) const {
    std::vector<double> out(frames());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = samples[i * channels + std::size_t(c)] / 32768.0;
    return out;
  }
};

inline std::uint32_t readLe(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + std::size_t(i)];
  return v;
}

// Walks the chunks as any reader would. Returns false with a reason when the file is not a
// well-formed 16-bit PCM WAVE.
inline bool parseWav(const std::vector<std::uint8_t>& b, ParsedWav& out, std::string& why) {
  auto tagAt = [&](std::size_t at, const char* tag) { return at + 4 <= b.size() && std::memcmp(&b[at], tag, 4) == 0; };
  if (!tagAt(0, "RIFF") || !tagAt(8, "WAVE")) return why = "no RIFF/WAVE signature", false;
  if (readLe(b, 4, 4) != b.size() - 8) return why = "RIFF size does not match the file", false;
  bool haveFormat = false, haveData = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    std::uint32_t size = readLe(b, at + 4, 4);
    std::size_t body = at + 8;
    if (body + size > b.size()) return why = "chunk runs past the end of the file", false;
    if (tagAt(at, "fmt ")) {
      if (size < 16) return why = "fmt chunk too short", false;
      out.format = std::uint16_t(readLe(b, body, 2));
      out.channels = std::uint16_t(readLe(b, body + 2, 2));
      out.sampleRate = readLe(b, body + 4, 4);
      out.byteRate = readLe(b, body + 8, 4);
      out.blockAlign = std::uint16_t(readLe(b, body + 12, 2));
      out.bitsPerSample = std::uint16_t(readLe(b, body + 14, 2));
      haveFormat = true;
    } else if (tagAt(at, "data")) {
      if (!haveFormat) return why = "data before fmt", false;
      out.dataBytes = size;
      out.samples.resize(size / 2);
      for (std::size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = std::int16_t(readLe(b, body + 2 * i, 2));
      haveData = true;
    }
    at = body + size + (size & 1);
  }
  if (!haveFormat || !haveData) return why = "missing fmt or data chunk", false;
  if (out.format != 1 || out.bitsPerSample != 16) return why = "not 16-bit PCM", false;
  if (out.channels == 0 || out.dataBytes % (2u * out.channels) != 0) return why = "partial frame in data", false;
  return true;
}

// How the loop point compares with the signal's ordinary movement elsewhere, each measure as a
// multiple of its RMS over the whole loop; a seamless loop scores around 1 on both.
struct Seam {
  double step;       // |x[0] - x[N-1]|
  double curvature;  // second difference across the seam: a cut-off tail shows here even when
                     // the signal is busy enough to hide the plain step
};

inline Seam seamOf(const std::vector<double>& x) {
  std::size_t n = x.size();
  if (n < 3) return {0.0, 0.0};
  auto at = [&](std::size_t i) { return x[i % n]; };
  auto step = [&](std::size_t i) { return at(i + 1) - at(i); };
  auto curve = [&](std::size_t i) { return at(i + 2) - 2.0 * at(i + 1) + at(i); };
  double steps = 0.0, curves = 0.0;
  for (std::size_t i = 0; i + 1 < n; ++i) steps += step(i) * step(i);
  for (std::size_t i = 0; i + 2 < n; ++i) curves += curve(i) * curve(i);
  double typicalStep = std::sqrt(steps / double(n - 1));
  double typicalCurve = std::sqrt(curves / double(n - 2));
  auto ratio = [](double v, double typical) { return typical > 0.0 ? std::abs(v) / typical : (v != 0.0 ? INFINITY : 0.0); };
  return {ratio(step(n - 1), typicalStep),
          std::max(ratio(curve(n - 2), typicalCurve), ratio(curve(n - 1), typicalCurve))};
}

inline double seamRatio(const std::vector<double>& x) { return seamOf(x).step; }

inline double rms(const std::vector<double>& x, std::size_t from, std::size_t count) {
  double sum = 0.0;
  for (std::size_t i = from; i < from + count; ++i) sum += x[i] * x[i];
  return std::sqrt(sum / double(count));
}

}  // namespace soundgen::testing
