/*
 * Turns a finished sound into an Ogg Vorbis stream in memory, then writes those bytes to disk in
 * one go. Samples pass through libvorbis as chunks, blocks and packets, and libogg gathers the
 * packets into pages that are appended to the output. The library state lives in one guard object,
 * so an exception at any stage still releases what had been set up. Header packets must go in
 * before the first audio packet.
 */
#include "soundgen/Ogg.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace soundgen {
namespace {

// libvorbis's state, cleared in the reverse order of its set-up whatever happens between.
struct Encoder {
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  // Each flag is raised only once its set-up call has returned, so the destructor skips parts that
  // were never started, as when vorbis_analysis_init fails.
  bool dspReady = false, blockReady = false, streamReady = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (streamReady) ogg_stream_clear(&stream);
    if (blockReady) vorbis_block_clear(&block);
    if (dspReady) vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

void append(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// FNV-1a: a stable serial number per sound, so that files do not differ between builds.
int serialFor(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  // Dropping the top bit keeps the value non-negative when it becomes an int.
  return static_cast<int>(h & 0x7fffffff);
}

}  // namespace

std::vector<std::uint8_t> encodeOgg(const Sound& sound, std::string_view name, float quality) {
  if (sound.channels < 1 || sound.channels > 2) throw std::invalid_argument("Ogg output supports 1 or 2 channels");
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, sound.channels, kSampleRate, quality) != 0)
    throw std::runtime_error("the Vorbis encoder refuses quality " + std::to_string(quality));
  vorbis_comment_add_tag(&e.comment, "TITLE", std::string(name).c_str());
  if (vorbis_analysis_init(&e.dsp, &e.info) != 0) throw std::runtime_error("cannot start the Vorbis encoder");
  e.dspReady = true;
  vorbis_block_init(&e.dsp, &e.block);
  e.blockReady = true;
  ogg_stream_init(&e.stream, serialFor(name));
  e.streamReady = true;

  std::vector<std::uint8_t> out;
  ogg_packet id, comments, codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
  ogg_stream_packetin(&e.stream, &id);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  // The headers end a page of their own, as decoders expect.
  while (ogg_stream_flush(&e.stream, &page) != 0) append(out, page);

  constexpr std::size_t kChunk = 4096;
  const std::size_t frames = sound.frames();
  std::size_t done = 0;
  bool ended = false;
  while (!ended) {
    // Reaches 0 once every frame is handed over: 10000 frames give 4096, 4096, 1808, then 0. An
    // empty sound gives 0 at once and yields a stream with no samples.
    const std::size_t n = std::min(kChunk, frames - done);
    if (n > 0) {
      // The encoder wants one float array per channel, so the interleaved frames are split here.
      // In stereo, with done at 4096, frame 1 of channel 1 comes from sample 4097 * 2 + 1 = 8195.
      float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
      for (std::size_t f = 0; f < n; ++f)
        for (int c = 0; c < sound.channels; ++c)
          buffer[c][f] = static_cast<float>(
              std::clamp(sound.samples[(done + f) * std::size_t(sound.channels) + std::size_t(c)], -1.0, 1.0));
      done += n;
    }
    vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));  // 0: the end of the sound
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
      vorbis_analysis(&e.block, nullptr);
      vorbis_bitrate_addblock(&e.block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
        ogg_stream_packetin(&e.stream, &packet);
        // Gives out a page only when enough data has gathered; the rest waits for later packets or
        // the closing flush.
        while (ogg_stream_pageout(&e.stream, &page) != 0) {
          append(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    // Ends the loop even if no end-of-stream page came out above; the flush below then writes what
    // is left.
    if (n == 0) ended = true;
  }
  while (ogg_stream_flush(&e.stream, &page) != 0) append(out, page);
  return out;
}

void writeOgg(const std::filesystem::path& path, const Sound& sound, std::string_view name, float quality) {
  // Encoding comes before opening, so a refused set-up leaves an existing file untouched.
  std::vector<std::uint8_t> bytes = encodeOgg(sound, name, quality);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot open " + path.string() + " for writing");
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace soundgen
