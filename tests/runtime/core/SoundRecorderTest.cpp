#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/SoundOutput.h"

namespace rt {
namespace {

bool isIn(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// A headless game of hours plays hundreds of thousands of sounds: the recorder must not keep
// them all, while what is still heard and what was played last stay as they were.
TEST(SoundRecorder, RemembersTheLastPlaysAndTheLoopsStillPlaying) {
  constexpr size_t kKept = 100;
  RecordingSoundOutput out(kKept);
  const ChannelId music = out.play("bg1", 1000, 0.2);
  const ChannelId stoppedLoop = out.play("dryersound", 1000, 1);
  out.stop(stoppedLoop);
  const ChannelId firstClick = out.play("clicksound", 1, 1);
  ChannelId last = 0;
  size_t most = 0;
  for (int i = 0; i < 100'000; ++i) {
    last = out.play("rub" + std::to_string(i % 7), 1, 1);
    most = std::max(most, out.playbacks().size());
  }
  EXPECT_LE(most, 2 * kKept);
  EXPECT_TRUE(out.isPlaying(music));
  EXPECT_TRUE(isIn(out.playing(), "bg1"));
  out.setVolume(music, 0.5);
  ASSERT_NE(out.find(music), nullptr);
  EXPECT_DOUBLE_EQ(out.find(music)->volume, 0.5);
  EXPECT_EQ(out.find(stoppedLoop), nullptr);
  EXPECT_FALSE(out.isPlaying(firstClick));
  EXPECT_FALSE(isIn(out.played(), "clicksound"));
  EXPECT_TRUE(out.isPlaying(last));
  EXPECT_EQ(out.played().back(), "rub" + std::to_string(99'999 % 7));
  // The last plays are all there, in order, each under its own id.
  const auto& p = out.playbacks();
  ASSERT_GE(p.size(), kKept);
  for (size_t k = 0; k < kKept; ++k) EXPECT_EQ(p[p.size() - 1 - k].id, last - k);
  out.stop(last);
  EXPECT_FALSE(out.isPlaying(last));
  out.stopAll();
  EXPECT_FALSE(out.isPlaying(music));
  EXPECT_TRUE(out.playing().empty());
}

}  // namespace
}  // namespace rt
