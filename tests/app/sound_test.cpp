/*
 * Checks the path of a sound from the game's world to the output samples. Audio records and
 * looping sources are gathered into a request per frame, the mixer turns requests into voices, and
 * mixing adds the voices' samples together. The mixer tests write their requests by hand and use
 * tiny clips, so gathering and file loading cannot disturb their sums. Two things carry state from
 * call to call: the mixer keeps its voices and their positions, and the caller keeps the count of
 * records already gathered.
 */
#include "window/sound.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr::app {
namespace {

// Clips of known samples, so the mix can be checked to the sample.
struct Clips {
    // The lengths differ on purpose: two samples for click, three for music and four for loud, so
    // a clip's end and a loop's wrap fall on known samples.
    std::map<std::string, Clip> clips = {
        {"click", Clip{{0.5f, 0.5f}}},
        {"music", Clip{{0.1f, 0.2f, 0.3f}}},
        {"loud", Clip{{1.f, 1.f, 1.f, 1.f}}},
    };
    // Null stands for a missing clip. A found clip is a pointer into this map, so the Clips object
    // has to outlive the mixer that asks it; the tests declare it first.
    const Clip* find(const std::string& name) const {
        auto it = clips.find(name);
        return it == clips.end() ? nullptr : &it->second;
    }
};

// The last flag marks a play once, which sounds over earlier ones. played() clears it, and such a
// play starts its source's clip over.
HeardSound once(std::string clip, std::string source, float volume) {
    return {std::move(clip), std::move(source), volume, true};
}
HeardSound played(std::string clip, std::string source, float volume) {
    return {std::move(clip), std::move(source), volume, false};
}

struct Heard {
    std::string clip;
    float gain;
    // Gains are compared exactly, without a tolerance, so the cases use products that come out the
    // same in float, such as 0.5 times 0.5.
    bool operator==(const Heard&) const = default;
};

// Lets the test framework print a mismatch as clip and gain instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << h.clip << "@" << h.gain;
}

struct MixCase {
    const char* what;
    std::vector<SoundRequest> frames;
    std::vector<Heard> sounding;  // after the last frame, in starting order
};

SoundRequest listening(std::vector<HeardSound> started,
                       std::vector<SoundRequest::Looping> looping = {}, float volume = 1) {
    SoundRequest r;
    r.started = std::move(started);
    r.looping = std::move(looping);
    r.listening = true;
    r.volume = volume;
    return r;
}

TEST(Mixer, ChoosesWhatSoundsAndHowLoud) {
    SoundRequest deaf = listening({once("click", "/Menu", 1)});
    // A deaf request still starts its voice; it is expected in the list with gain 0 and is not
    // dropped.
    deaf.listening = false;
    std::vector<HeardSound> many;
    // Two clicks more than the limit, plus the loop, ask for three voices too many. What remains
    // is the loop and kMaxVoices - 1 clicks, with the loop expected in front.
    for (std::size_t i = 0; i < kMaxVoices + 2; ++i) many.push_back(once("click", "/Menu", 1));
    std::vector<Heard> cap(kMaxVoices - 1, Heard{"click", 1});
    cap.insert(cap.begin(), Heard{"music", 0.6f});

    const std::vector<MixCase> cases = {
        {"a play once at the source's volume times the global volume",
         {listening({once("click", "/Menu", 0.5f)}, {}, 0.5f)},
         {{"click", 0.25f}}},
        {"no listener on: nothing is heard", {deaf}, {{"click", 0}}},
        {"the global volume is kept within 0..1",
         {listening({once("click", "/Menu", 1)}, {}, 3)},
         {{"click", 1}}},
        {"a clip that is missing starts nothing", {listening({once("neigh", "/Horse", 1)})}, {}},
        {"plays once sound over each other",
         {listening({once("click", "/Menu", 1), once("click", "/Menu", 1)})},
         {{"click", 1}, {"click", 1}}},
        {"a source's play starts its clip over",
         {listening({played("loud", "/Cam", 1)}), listening({played("loud", "/Cam", 0.5f)})},
         {{"loud", 0.5f}}},
        {"a loop starts once and follows its source's volume",
         {listening({}, {{"/BGMusic", "music", 0.6f}}),
          listening({}, {{"/BGMusic", "music", 0.3f}})},
         {{"music", 0.3f}}},
        {"a looping source's play is the loop, not a second clip",
         {listening({{"music", "/BGMusic", 0.6f, false, true}}, {{"/BGMusic", "music", 0.6f}})},
         {{"music", 0.6f}}},
        {"a loop whose source stopped or went ends",
         {listening({}, {{"/BGMusic", "music", 0.6f}}), listening({})},
         {}},
        {"too many at once: the oldest plays once go, the loop stays",
         {listening(many, {{"/BGMusic", "music", 0.6f}})},
         cap},
    };
    Clips clips;
    for (const MixCase& c : cases) {
        // The mixer is new for each case, since voices live on from one update to the next.
        Mixer mixer([&](const std::string& n) { return clips.find(n); });
        // Nothing is mixed here, so no clip runs out, and a voice can vanish only because an
        // update removed it.
        for (const SoundRequest& r : c.frames) mixer.update(r);
        std::vector<Heard> got;
        for (const Voice& v : mixer.voices()) got.push_back({v.clip, mixer.gain(v)});
        EXPECT_EQ(got, c.sounding) << c.what;
    }
}

TEST(Mixer, MixesToTheSample) {
    Clips clips;
    Mixer mixer([&](const std::string& n) { return clips.find(n); });
    mixer.update(listening({once("click", "/Menu", 1)}, {{"/BGMusic", "music", 1}}, 0.5f));
    // Four samples are one more than the music has, so the last one shows the wrap to its
    // beginning.
    std::vector<float> out(4);
    mixer.mix(out.data(), out.size());
    // click 0.5 0.5 then done; music 0.1 0.2 0.3 then again; all at half volume.
    EXPECT_FLOAT_EQ(out[0], 0.30f);
    // Both clips are still sounding: (0.5 + 0.2) times the volume 0.5. The next sample has the
    // music alone, 0.3 times 0.5, and the last is back at 0.1 times 0.5.
    EXPECT_FLOAT_EQ(out[1], 0.35f);
    EXPECT_FLOAT_EQ(out[2], 0.15f);
    EXPECT_FLOAT_EQ(out[3], 0.05f);
    ASSERT_EQ(mixer.voices().size(), 1u) << "the click ended, the loop goes on";

    // Paused: silence, and the music picks up where it was.
    SoundRequest paused = listening({}, {{"/BGMusic", "music", 1}}, 1);
    // The request still names the music, because a loop missing from a request is ended and would
    // later start from its first sample.
    paused.paused = true;
    mixer.update(paused);
    mixer.mix(out.data(), 2);
    EXPECT_EQ(out[0], 0.f);
    EXPECT_EQ(out[1], 0.f);
    mixer.update(listening({}, {{"/BGMusic", "music", 1}}, 1));
    mixer.mix(out.data(), 1);
    // Four samples of a three-sample loop left it at its second, 0.2. Had the two silent samples
    // moved it on, this would be 0.1.
    EXPECT_FLOAT_EQ(out[0], 0.2f);

    // Loud clips together are held at full scale.
    mixer.update(listening({once("loud", "/A", 1), once("loud", "/B", 1)}));
    mixer.mix(out.data(), 1);
    // The request names no loop, so the music has ended and the two loud clips alone add up to 2,
    // which is cut to 1.
    EXPECT_EQ(out[0], 1.f);
}

// From the world: new records only, looping sources that play now, and the listener.
TEST(GatherSounds, ReadsTheGamesAudio) {
    World world;
    SceneObject* music = world.createObject("BGMusic");
    auto* theme = music->addComponent<AudioSource>();
    theme->clip = "menu_theme";
    theme->loop = true;
    theme->volume = 0.6f;
    SceneObject* menu = world.createObject("Menu");
    auto* sfx = menu->addComponent<AudioSource>();
    auto* ears = world.createObject("Camera")->addComponent<AudioListener>();
    world.audio().volume = 0.8f;
    theme->play();
    sfx->playOneShot("button_click", 0.5f);

    // Counts the records already handed out. gatherSounds moves it on, so the same variable has to
    // be passed each frame or old sounds would start again.
    std::size_t seen = 0;
    SoundRequest r = gatherSounds(world, seen);
    ASSERT_EQ(r.started.size(), 2u);
    // The looping source's play is recorded too, marked as a loop so that the mixer does not start
    // a second voice for it.
    EXPECT_TRUE(r.started[0].loop);
    EXPECT_EQ(r.started[1].clip, "button_click");
    EXPECT_FLOAT_EQ(r.started[1].volume, 0.5f);
    ASSERT_EQ(r.looping.size(), 1u);
    EXPECT_EQ(r.looping[0].source, "/BGMusic");
    EXPECT_FLOAT_EQ(r.looping[0].volume, 0.6f);
    EXPECT_TRUE(r.listening);
    EXPECT_FLOAT_EQ(r.volume, 0.8f);

    // Next frame: nothing new; the music muted, then stopped; the listener off.
    theme->mute = true;
    ears->setEnabled(false);
    r = gatherSounds(world, seen);
    EXPECT_TRUE(r.started.empty());
    ASSERT_EQ(r.looping.size(), 1u);
    // A muted source stays in the list at volume 0, which lets its loop run on silently; stop()
    // takes it off the list.
    EXPECT_EQ(r.looping[0].volume, 0.f);
    EXPECT_FALSE(r.listening);
    theme->stop();
    EXPECT_TRUE(gatherSounds(world, seen).looping.empty());

    // A record emptied under it starts over.
    world.audio().heard.clear();
    // The list now holds one record while two were already seen. Reading on from the old count
    // would miss it, so a shrunken list has to be read from its start.
    sfx->playOneShot("button_click");
    EXPECT_EQ(gatherSounds(world, seen).started.size(), 1u);
}

TEST(ClipBank, LoadsTheShippedClipsAndSaysOnceWhenOneIsMissing) {
    ClipBank bank(std::string(TR_SOURCE_DIR) + "/content/audio");
    const Clip* theme = bank.find("menu_theme");
    ASSERT_NE(theme, nullptr);
    // Eight seconds at the mixing rate, within a block of the converter's rounding.
    EXPECT_NEAR(static_cast<double>(theme->samples.size()), 8.0 * kSoundRate, 64);
    // The same pointer comes back the second time, so the clip is kept and not loaded again.
    EXPECT_EQ(bank.find("menu_theme"), theme);

    testing::internal::CaptureStderr();
    EXPECT_EQ(bank.find("no_such_clip"), nullptr);
    EXPECT_EQ(bank.find("no_such_clip"), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the sound 'no_such_clip' cannot be played"), std::string::npos) << said;
    // The first line break is also the last character, so the two failed lookups printed one line
    // between them.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
}

// Every clip the shipped content names has its file.
TEST(ClipBank, HasEveryClipTheContentNames) {
    ClipBank bank(std::string(TR_SOURCE_DIR) + "/content/audio");
    // The names are written out here, so a clip newly named by the content is checked only once it
    // is added to this list.
    for (const char* clip : {"menu_theme", "button_click", "checkpoint", "level_clear",
                             "level_fail", "horse_snort", "horse_hurt", "horse_fall"}) {
        const Clip* c = bank.find(clip);
        ASSERT_NE(c, nullptr) << clip;
        EXPECT_FALSE(c->samples.empty()) << clip;
    }
}

}  // namespace
}  // namespace tr::app
