// The sound of play as the mixer makes it on the null device (no sound card): the play bench's
// run, with bombs coming onto the chains every few seconds, at the default volumes and with F6
// pressed to the sliders' top. The busiest moments (bombs' blasts with the matches they make, two
// at once among them, over the shots in flight and the music) stay under full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "engine/sound/sound_manager.h"
#include "first_stages.h"
#include "game/app/game_app.h"
#include "game/app/sound_bank.h"
#include "game/play/gameplay_screen.h"
#include "platform/keys.h"
#include "stage_play.h"

namespace {

// Frames the level waits at least between two bombs coming onto its chains (990 in the first
// stages): every stage then sets off several.
constexpr int kBombInterval = 150;

using Setting = std::tuple<FlowSize, bool>;  // the size, and whether both sliders stand at the top

class BusyPlay : public first_stages::Watcher {
public:
    BusyPlay(ScriptedGame& game, bool top) : game_(game), top_(top) {}
    // Before the first stage, F6 until both volumes stand at the top, as a player turns them up.
    void Enter(int stage, first_stages::Part part) override
    {
        GameApp* app = game_.App();
        if (!top_ || stage != 1 || part != first_stages::kWonStage || !app)
            return;
        for (int i = 0; i < 40 && (app->GetSoundVolume() < 100 || app->GetMusicVolume() < 100); ++i)
            game_.Key(VK_F6);
        atTop = app->GetSoundVolume() == 100 && app->GetMusicVolume() == 100;
    }
    void Deciding(bool started) override
    {
        GameplayScreen* board = stage_play::BoardInFront(game_);
        if (!board)
            return;
        if (started) {
            board->powerUpInterval[kPowerBomb] = kBombInterval;
            return;
        }
        GameApp* app = game_.App();
        auto* sound = dynamic_cast<SoundManager*>(app->GetSoundManager());
        SoundBankEntry* blast = app->GetSoundBank() ? app->GetSoundBank()->EntryAt(kBombSound) : nullptr;
        bombHeard = bombHeard || (sound && blast && blast->handle >= 0 && sound->GetSampleVoice(blast->handle) >= 0);
    }
    bool atTop = false;
    bool bombHeard = false;

private:
    ScriptedGame& game_;
    bool top_;
};

class PlaySound : public ::testing::TestWithParam<Setting> {};

TEST_P(PlaySound, StaysUnderFullScaleThroughTheStagesTheLossAndBothRestarts)
{
    const auto [size, top] = GetParam();
    ScriptedGame game(size.width, size.height);
    game.SetFlowName(top ? "play_sound_top" : "play_sound");
    game.SetCatchUp(1);  // every frame period drawn, as the bench plays it
    ASSERT_TRUE(game.Start());
    BusyPlay watcher(game, top);
    ASSERT_EQ(first_stages::Play(game, 3, watcher), "");
    EXPECT_EQ(watcher.atTop, top);
    EXPECT_TRUE(watcher.bombHeard);

    const ScriptedGame::SoundLevels& sound = game.Sound();
    ASSERT_GT(sound.samples, 70u * 22050u);
    const double rms = std::sqrt(sound.squares / static_cast<double>(sound.samples));
    const auto dbfs = [](double v) { return 20 * std::log10(v / 32768); };
    // Heard at all: the run's loudest moments stand well clear of silence, and what limits its
    // peaks has not taken its loudness: an RMS over -28 dBFS at the defaults, -22 dBFS at the top.
    EXPECT_GT(sound.peak, 8000);
    EXPECT_GT(dbfs(rms), top ? -22 : -28);
    EXPECT_EQ(sound.fullScale, 0u) << "peak " << dbfs(sound.peak) << " dBFS, RMS " << dbfs(rms) << " dBFS over "
                                   << sound.samples / 22050 << " s";
    RecordProperty("peak_dbfs", std::to_string(dbfs(sound.peak)));
    RecordProperty("rms_dbfs", std::to_string(dbfs(rms)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlaySound, ::testing::Combine(::testing::ValuesIn(kFlowSizes), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             return FlowSizeName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_top" : "_default");
                         });

}  // namespace
