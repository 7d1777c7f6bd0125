#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/sound/music_source.h"
#include "shipped_sounds.h"

using namespace shipped;

namespace {

int Peak(const std::vector<int16_t>& values)
{
    int peak = 0;
    for (int16_t v : values)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// Root mean square over the louder half of the sound, so that a short click and a long fade are
// both measured where they sound.
double Loudness(const std::vector<int16_t>& values)
{
    std::vector<double> squares;
    for (int16_t v : values)
        squares.push_back(static_cast<double>(v) * v);
    std::sort(squares.rbegin(), squares.rend());
    double sum = 0;
    size_t half = std::max<size_t>(1, squares.size() / 2);
    for (size_t i = 0; i < half; ++i)
        sum += squares[i];
    return std::sqrt(sum / static_cast<double>(half));
}

// How sharply the sound bends from a to b to c; a click bends far more sharply than its body.
int Bend(const std::vector<int16_t>& v, size_t a, size_t b, size_t c)
{
    return std::abs(v[c] - 2 * v[b] + v[a]);
}

// The whole song at the service's music volume: the RMS of its loudest five seconds and its
// loudest sample; zero when it does not play.
struct MusicLevels {
    double rms = 0;
    int peak = 0;
};

MusicLevels LoudestMusic(Service& service)
{
    MusicLevels levels;
    if (service.sound.LoadMusic(service.SoundPath("Music\\kelo.s3m").c_str()).value != 0 ||
        service.sound.PlayMusic(0, true) != 0)
        return levels;
    MusicSource* music = service.sound.GetMusic();
    std::vector<int16_t> window(5 * 22050);
    for (int w = 0; w < 20; ++w) {
        music->Render(window.data(), static_cast<int>(window.size()));
        double sum = 0;
        for (int16_t v : window)
            sum += static_cast<double>(v) * v;
        levels.rms = std::max(levels.rms, std::sqrt(sum / static_cast<double>(window.size())));
        levels.peak = std::max(levels.peak, Peak(window));
    }
    return levels;
}

}  // namespace

TEST(ShippedEffects, EveryEffectOfTheBankLoadsAsAMonoSoundBelowFullScale)
{
    Service service;
    ASSERT_TRUE(service.app.PacksOpen());
    for (int i = 0; i < 38; ++i) {
        SCOPED_TRACE(kEffects[i]);
        unsigned rate = 0;
        std::vector<int16_t> values = Decode(service, kEffects[i], &rate);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(rate, 22050u);
        // Clearly audible, whatever peak its mastering left it: its louder half over -30 dBFS.
        EXPECT_GT(Loudness(values), 1036);
        // Under half of full scale: the sounds that start together at the busiest moments (a
        // bomb's blast and its two matches) add up, and the sum must stay under full scale.
        EXPECT_LT(Peak(values), 16384);
        // No offset from zero eating into that room: under half a percent of full scale.
        double sum = 0;
        for (int16_t v : values)
            sum += v;
        EXPECT_LT(std::fabs(sum / static_cast<double>(values.size())), 0.005 * 32768);
        // One-shots are short; the chants, the choir and the jingles a little longer.
        EXPECT_LT(values.size(), 3u * 22050u);
    }
}

TEST(ShippedEffects, LoopedEffectsWrapWithoutAJump)
{
    Service service;
    ASSERT_TRUE(service.app.PacksOpen());
    for (const char* name : {"rolling.ogg", "lighttrail2.ogg", "endoflevelpop1.ogg"}) {
        SCOPED_TRACE(name);
        std::vector<int16_t> values = Decode(service, name);
        ASSERT_GT(values.size(), 1000u);
        // The sound repeats from its first sample, as the mixer loops a whole sample: across the
        // seam it bends no more sharply than all but a thousandth of its body does.
        size_t n = values.size();
        std::vector<int> bends;
        for (size_t i = 2; i < n; ++i)
            bends.push_back(Bend(values, i - 2, i - 1, i));
        std::sort(bends.begin(), bends.end());
        int usual = bends[bends.size() * 999 / 1000];
        EXPECT_LE(Bend(values, n - 2, n - 1, 0), usual) << "last " << values[n - 1] << " first " << values[0];
        EXPECT_LE(Bend(values, n - 1, 0, 1), usual);
    }
}

TEST(ShippedEffects, TheBusiestMomentsStayUnderFullScaleAtTheTopVolumes)
{
    // The effects play starts in one frame, summed as the mixer adds them at the top effect volume,
    // over the music's loudest sample at the top music volume. A bomb breaks one match on each
    // chain it reaches (at a big combo the bursts and chimes are the later ones), sometimes with a
    // power-up's ball and the chain bonus, and may set off a second bomb.
    const std::vector<std::vector<const char*>> moments = {
        {"bombexplode.ogg", "ballsdestroyed1.ogg", "ballsdestroyed1.ogg", "chime1.ogg", "chime1.ogg"},
        {"bombexplode.ogg", "ballsdestroyed3.ogg", "ballsdestroyed3.ogg", "chime4.ogg", "chime4.ogg"},
        {"bombexplode.ogg", "ballsdestroyed1.ogg", "ballsdestroyed1.ogg", "chime1.ogg", "chime1.ogg", "chain1.ogg",
         "slowdown1.ogg"},
        {"bombexplode.ogg", "bombexplode.ogg", "ballsdestroyed1.ogg", "ballsdestroyed1.ogg", "ballsdestroyed1.ogg",
         "chime1.ogg", "chime1.ogg", "chime1.ogg"},
        {"accuracy3.ogg", "ballsdestroyed1.ogg", "chime1.ogg", "slowdown1.ogg"},
        {"ballsdestroyed3.ogg", "ballclick1.ogg", "chime4.ogg", "fireball1.ogg"},
    };
    Service service;
    ASSERT_TRUE(service.app.PacksOpen());
    const int music = LoudestMusic(service).peak;
    EXPECT_GT(music, 1000);
    for (const auto& moment : moments) {
        std::vector<int> sum;
        for (const char* name : moment) {
            std::vector<int16_t> values = Decode(service, name);
            ASSERT_FALSE(values.empty()) << name;
            sum.resize(std::max(sum.size(), values.size()));
            for (size_t i = 0; i < values.size(); ++i)
                sum[i] += values[i];
        }
        int peak = 0;
        for (int v : sum)
            peak = std::max(peak, std::abs(v));
        EXPECT_LT(peak + music, 32767) << moment.size() << " effects from " << moment[0] << ": " << peak
                                       << ", the music " << music;
    }
}

TEST(ShippedEffects, EffectsSitAboveTheMusic)
{
    Service service;
    ASSERT_TRUE(service.app.PacksOpen());
    std::vector<double> levels;
    for (const char* name : kEffects)
        levels.push_back(Loudness(Decode(service, name)));
    std::sort(levels.begin(), levels.end());
    double typicalEffect = levels[levels.size() / 2];

    double loudestMusic = LoudestMusic(service).rms;
    EXPECT_GT(loudestMusic, 500);  // the music is there at all
    EXPECT_GT(typicalEffect, 1.5 * loudestMusic) << "effects " << typicalEffect << ", music " << loudestMusic;
}

TEST(ShippedEffects, TheCommonPackHoldsTheBanksFilesAndTheMusicBelowTheSoundFolder)
{
    Service service;
    ZipPack* common = service.app.GetPack(0);
    ASSERT_NE(common, nullptr);
    std::set<std::string> expected;
    for (int i = 0; i < 38; ++i)
        expected.insert(std::string("Sounds\\") + kEffects[i]);
    expected.insert("Sounds\\Music\\kelo.s3m");
    EXPECT_EQ(expected.size(), 39u);  // no name twice in the table
    std::set<std::string> packed;
    int count = 0;
    ASSERT_EQ(common->GetEntryCount(&count), 1);
    for (int i = 0; i < count; ++i) {
        char name[256];
        if (common->GetEntryName(i, name, sizeof name) == 1 && std::string(name).rfind("Sounds\\", 0) == 0)
            packed.insert(name);
    }
    EXPECT_EQ(packed, expected);
}
