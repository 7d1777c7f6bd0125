// The sound of play as the mixer makes it on the null device (no sound card), through the play
// bench's run at the default volumes: the busiest moments (a bomb's blast with the two matches it
// makes, over the tails of the shot and the music) stay under full scale.
#include <gtest/gtest.h>

#include <cmath>

#include "first_stages.h"

namespace {

class PlaySound : public ::testing::TestWithParam<FlowSize> {};

TEST_P(PlaySound, StaysUnderFullScaleThroughTheStagesTheLossAndBothRestarts)
{
    ScriptedGame game(GetParam().width, GetParam().height);
    game.SetFlowName("play_sound");
    game.SetCatchUp(1);  // every frame period drawn, as the bench plays it
    ASSERT_TRUE(game.Start());
    first_stages::Watcher watcher;
    ASSERT_EQ(first_stages::Play(game, 3, watcher), "");

    const ScriptedGame::SoundLevels& sound = game.Sound();
    ASSERT_GT(sound.samples, 60u * 22050u);
    const double rms = std::sqrt(sound.squares / static_cast<double>(sound.samples));
    const auto dbfs = [](double v) { return 20 * std::log10(v / 32768); };
    // Heard at all: the run's loudest moments stand well clear of silence.
    EXPECT_GT(sound.peak, 8000);
    EXPECT_EQ(sound.fullScale, 0u) << "peak " << dbfs(sound.peak) << " dBFS, RMS " << dbfs(rms) << " dBFS over "
                                   << sound.samples / 22050 << " s";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlaySound, ::testing::ValuesIn(kFlowSizes),
                         [](const ::testing::TestParamInfo<FlowSize>& info) { return FlowSizeName(info.param); });

}  // namespace
