// The talk triggers: who starts a talk, the dialogue each trigger picks, and a delivery from the
// pickup to the clear.

#include <optional>

#include "story_fixture.h"

namespace tr::game::test {
namespace {

// One trigger of a delivery scene with what it switches: the playable scene, the cut-scene rig
// with its typist (no clip: a dialogue is typed in one frame), the on-screen controls and the
// talking character.
class TalkTest : public StoryTest {
  protected:
    // Keeps the trigger object together with its talk and its collider, so a test can call the
    // talk directly and then look at what became of the collider.
    struct Rig {
        SceneObject* trigger;
        Plandiscussion* talk;
        BoxCollider* collider;
    };

    // The base set-up has to come first: it registers the component types and puts the story
    // statics back before any object below is built on them.
    void SetUp() override {
        StoryTest::SetUp();
        maingame = world.createObject("MainGame");
        anim = world.createObject("CutScene");
        // The typist is a child of the cut-scene object, so switching the cut-scene on or off
        // takes its label and typist along.
        typist = makeTypist(anim, "");
        controls = world.createObject("TouchControls")->addComponent<CanvasGroup>();
        SceneObject* bossObj = world.createObject("Boss");
        bossObj->transform().setPosition({10, 0, 0});
        boss = bossObj->addComponent<Animator>();
        SceneObject* poe = world.createObject("AnimPoe");
        // The cut-scene rig is given no position of its own, so finding it at (5, 2, -3) after a
        // touch shows that the talk moved it to this object.
        poe->transform().setPosition({5, 2, -3});
        animPoe = poe;
        voice = world.createObject("Voice")->addComponent<AudioSource>();
        SceneObject* rider = world.createObject(Plandiscussion::kRiderName);
        // Rider and horse are two separate bodies with different collider shapes, and either one
        // may touch a trigger first. Their names come from the constants of Plandiscussion, so the
        // fixture follows a rename.
        riderCollider = rider->addComponent<CapsuleCollider>();
        SceneObject* horse = world.createObject(Plandiscussion::kHorseName);
        horseCollider = horse->addComponent<BoxCollider>();
        // Also a box collider, like the one of the horse that starts talks. Only the object's name
        // differs, so a test with it shows that the name decides.
        SceneObject* stray = world.createObject("Horse");
        strayCollider = stray->addComponent<BoxCollider>();
    }

    // Each call adds a new trigger, but all triggers share one playable scene, cut-scene, typist,
    // boss and voice. What one talk leaves behind on those is what the next one finds. The level
    // flags keep their defaults here; a test that needs one sets it before the first step.
    Rig makeTrigger(const std::string& name, SceneObject* next = nullptr) {
        SceneObject* o = world.createObject(name);
        auto* box = o->addComponent<BoxCollider>();
        box->isTrigger = true;
        auto* p = o->addComponent<Plandiscussion>();
        p->maingame = maingame;
        p->anim = anim;
        // Null makes this the last trigger of a chain: when its talk is over the level is cleared.
        // With a successor, the end of the talk switches that one on instead.
        p->next = next;
        p->touchcontrols = &controls->object();
        p->boss = boss;
        p->type = typist;
        p->animPoe = animPoe;
        // Two different names, so the clip that was heard tells whether the boss or his brother
        // spoke.
        p->BossClip1 = "boss_talk";
        p->BossBrotherClip1 = "brother_talk";
        p->audioSource = &voice->object();
        return {o, p, box};
    }

    // Plain pointers that own nothing: the objects belong to the world in the base fixture and
    // live as long as it does, unless a test destroys them.
    SceneObject* maingame = nullptr;
    SceneObject* anim = nullptr;
    Typing* typist = nullptr;
    CanvasGroup* controls = nullptr;
    Animator* boss = nullptr;
    SceneObject* animPoe = nullptr;
    AudioSource* voice = nullptr;
    Collider* riderCollider = nullptr;
    Collider* horseCollider = nullptr;
    Collider* strayCollider = nullptr;
};

TEST_F(TalkTest, AtStartThePlayableSceneIsOnAndTheCutSceneAndNextTriggerOff) {
    SceneObject* next = world.createObject("TakePackageCube2");
    Rig r = makeTrigger("TakePackageCube1", next);
    // Set to true beforehand, so that false after the step proves that the trigger's start clears
    // a flag left over from an earlier talk.
    Plandiscussion::complete = true;
    world.step();
    EXPECT_TRUE(maingame->activeSelf());
    EXPECT_FALSE(anim->activeSelf());
    EXPECT_FALSE(next->activeSelf());
    EXPECT_FALSE(Plandiscussion::complete);
    // The talk's own guard is still unspent, so the first touch can start it.
    EXPECT_TRUE(r.talk->once);
}

TEST_F(TalkTest, AnyOtherColliderStartsNothing) {
    Rig r = makeTrigger("TakePackageCube1");
    world.step();
    // A marker that no dialogue uses. If it is still there afterwards, the touch was turned away
    // before a dialogue was picked.
    Typing::mytext = "untouched";
    r.talk->onTriggerEnter(*strayCollider);
    EXPECT_TRUE(maingame->activeSelf());
    EXPECT_FALSE(anim->activeSelf());
    EXPECT_TRUE(r.collider->enabled());
    EXPECT_EQ(Typing::mytext, "untouched");
    EXPECT_FLOAT_EQ(controls->alpha, 1);
    EXPECT_FALSE(boss->getBool("idle_to_talk"));
}

// Runs the same talk twice, once per body, on a new trigger each time. Since the cut-scene, label,
// typist and boss are shared, the end of the loop has to put them back for the second round.
TEST_F(TalkTest, TheRiderOrHisHorseStartsTheTalkOnce) {
    for (Collider* who : {riderCollider, horseCollider}) {
        SCOPED_TRACE(who->name());
        Plandiscussion::resetStatics();
        Rig r = makeTrigger("TakePackageCube1");
        r.talk->next = world.createObject("Next");  // keeps the talk's end from clearing it
        // The trigger must have started before it is touched, because its start switches the
        // cut-scene off and clears the completion flag.
        world.step();
        // The callback is called directly, so the test depends on neither movement nor contact
        // detection in the physics.
        r.talk->onTriggerEnter(*who);
        EXPECT_FALSE(maingame->activeSelf());
        EXPECT_TRUE(anim->activeSelf());
        // The controls have to vanish and also stop taking input, so the three properties are
        // checked separately.
        EXPECT_FLOAT_EQ(controls->alpha, 0);
        EXPECT_FALSE(controls->blocksRaycasts);
        EXPECT_FALSE(controls->interactable);
        EXPECT_TRUE(boss->getBool("idle_to_talk"));
        EXPECT_FALSE(r.collider->enabled());
        EXPECT_EQ(anim->transform().position(), glm::vec3(5, 2, -3));
        // A second touch in the same step (the other body of the rig) starts nothing again.
        const std::string typed = label(*typist);
        Typing::mytext = "again";
        r.talk->onTriggerEnter(*horseCollider);
        EXPECT_EQ(label(*typist), typed);
        // The step after destroy lets the removal take effect, so this round's trigger is gone
        // before another of the same name is made.
        world.destroy(r.trigger);
        world.step();
        typist->getComponent<Text>()->text.clear();
        // The "*" in this round's dialogue spent the guard. Without a fresh one, the next round's
        // "*" would do nothing.
        typist->once = true;
        boss->setBool("idle_to_talk", false);
    }
}

struct DialogueCase {
    const char* trigger;
    bool isLevel4, isLevel5, isLevel6, isLevel7;
    std::optional<float> countdown;  // none: left as it was
    const char* text;                // null: left as it was
    const char* clip;
    // Only true is checked. False makes no claim about the countdown, so such a row would pass
    // either way.
    bool stopsCountdown;
};

class DialogueTable : public TalkTest, public ::testing::WithParamInterface<DialogueCase> {};

// The step comes before the presets, so the trigger's start cannot disturb them. Neither 77 nor
// "before" appears as an expected value in the table, so finding one afterwards means the talk
// left it alone.
TEST_P(DialogueTable, PicksTheTextCountdownAndClipByTriggerAndLevel) {
    const DialogueCase& c = GetParam();
    Rig r = makeTrigger(c.trigger);
    r.talk->isLevel4 = c.isLevel4;
    r.talk->isLevel5 = c.isLevel5;
    r.talk->isLevel6 = c.isLevel6;
    r.talk->isLevel7 = c.isLevel7;
    world.step();
    Timer_text::Timer_Value = 77;
    Timer_text::startnow = true;
    Typing::mytext = "before";
    // A fresh guard would let the "*" in the deliveries of levels 4 and 7 act, which could switch
    // startnow back on and upset the check that the countdown was stopped.
    typist->once = false;  // spent at the pickup, as in a delivery scene
    r.talk->onTriggerEnter(*horseCollider);
    EXPECT_FLOAT_EQ(Timer_text::Timer_Value, c.countdown.value_or(77));
    EXPECT_EQ(Typing::mytext, c.text ? c.text : "before");
    EXPECT_EQ(Typing::count, 0);  // set to the text's length, one down per letter typed
    // Exactly one sound: the speaker's clip. The typist has no clip and adds none of its own.
    ASSERT_EQ(world.audio().heard.size(), 1u);
    EXPECT_EQ(world.audio().heard[0].clip, c.clip);
    EXPECT_FLOAT_EQ(world.audio().heard[0].volume, 1);
    if (c.stopsCountdown) {
        EXPECT_FALSE(Timer_text::startnow);
        EXPECT_EQ(logged("delivered2false"), 1);
    }
}

// Rows with all four flags false show a trigger's fallback. TakePackageCube1, for example, gives
// 480 s for level 6, 320 s for levels 4 and 7, and 180 s with no flag. TakePackageCube6 and
// TakePackageCube7 have no fallback text outside level 6, yet still play the brother's clip.
INSTANTIATE_TEST_SUITE_P(
    Triggers, DialogueTable,
    ::testing::Values(
        DialogueCase{"TakePackageCube1", false, false, true, false, 480,
                     "' i am hit  ' #@ 'please find me something to heal '@) ", "boss_talk", false},
        DialogueCase{"TakePackageCube1", true, false, false, false, 320,
                     "Take the parcel and deliver to landlord.    '@*", "boss_talk", false},
        DialogueCase{"TakePackageCube1", false, false, false, true, 320,
                     "the orphans couldn't come due to bad weather @ take the food to them '@*",
                     "boss_talk", false},
        DialogueCase{"TakePackageCube1", false, false, false, false, 180,
                     "'Take this parcel and deliver it to my brother.' #@ 'he is waiting in next "
                     "city'@*",
                     "boss_talk", false},
        // The level 6 variant wins over the others while its first stage is on.
        DialogueCase{"TakePackageCube1", true, false, true, true, 480,
                     "' i am hit  ' #@ 'please find me something to heal '@) ", "boss_talk", false},
        DialogueCase{"TakePackageCube6", false, false, true, false, std::nullopt,
                     "'collect the healing box'#@* ", "brother_talk", false},
        DialogueCase{"TakePackageCube6", false, false, false, false, std::nullopt, nullptr,
                     "brother_talk", false},
        DialogueCase{"TakePackageCube7", false, false, true, false, std::nullopt,
                     "you saved my life @ Thank You !'#@* ^", "brother_talk", false},
        DialogueCase{"TakePackageCube7", false, false, false, false, std::nullopt, nullptr,
                     "brother_talk", false},
        DialogueCase{"TakePackageCube2", true, false, false, false, std::nullopt,
                     "I can finally give the food to them @! Good Work'@* ^", "brother_talk", true},
        DialogueCase{"TakePackageCube2", false, false, false, true, std::nullopt,
                     "I can finally give the food to them @! Good Work'@* ^", "brother_talk", true},
        DialogueCase{"TakePackageCube2", false, false, false, false, std::nullopt,
                     "@'Oh! my god i was waiting for 2 hours' #@ 'well done!'#^", "brother_talk",
                     true},
        DialogueCase{"TakePackageCube3", false, true, false, false, std::nullopt,
                     "@'Good to see you alive'#@ 'Thank you for the package'#^", "brother_talk",
                     false},
        DialogueCase{"TakePackageCube3", false, false, false, false, std::nullopt,
                     "@'Seems you have traveled miles'#@ 'Give water to youre horse and take "
                     "some rest'#^",
                     "brother_talk", false},
        DialogueCase{"TakePackageCube4", false, true, false, false, 240,
                     "@'Take the weapons and deliver it to the gang member'#@ 'Be carful on your "
                     "way' #*",
                     "boss_talk", false},
        DialogueCase{"TakePackageCube4", false, false, false, false, 240,
                     "@'The Apahchis are waiting for you with loaded guns'#@ 'Deliver the money "
                     "before they catch you' #*",
                     "boss_talk", false}));

// The trigger's name only selects text, countdown and clip; it does not decide whether a talk
// starts. The leading "@" clears the page and is not shown, so the label holds just the quoted
// word.
TEST_F(TalkTest, ATriggerOfAnotherNameTellsWhateverDialogueIsSet) {
    Rig r = makeTrigger("Sheriff");
    world.step();
    Typing::mytext = "@'howdy'";
    r.talk->onTriggerEnter(*riderCollider);
    EXPECT_EQ(label(*typist), "'howdy'");
    EXPECT_TRUE(anim->activeSelf());
    EXPECT_TRUE(world.audio().heard.empty());
}

TEST_F(TalkTest, APickupThenADeliveryClearsTheLevelAndPaysOnce) {
    // Built in reverse order, because the pickup needs the delivery trigger as its successor.
    Rig drop = makeTrigger("TakePackageCube2");
    Rig pick = makeTrigger("TakePackageCube1", drop.trigger);
    world.step();
    ASSERT_FALSE(drop.trigger->activeSelf());

    // The whole dialogue is typed inside this call, so the countdown is set and started before the
    // next step. Handing back control waits for that step.
    pick.talk->onTriggerEnter(*horseCollider);
    EXPECT_TRUE(Timer_text::startnow);  // the "*" of the boss's dialogue
    EXPECT_FLOAT_EQ(Timer_text::Timer_Value, 180);
    world.step();
    // Control is back and the brother's trigger is on.
    EXPECT_TRUE(maingame->activeSelf());
    EXPECT_FALSE(anim->activeSelf());
    EXPECT_FLOAT_EQ(controls->alpha, 1);
    EXPECT_TRUE(controls->interactable);
    EXPECT_FALSE(boss->getBool("idle_to_talk"));
    EXPECT_FALSE(pick.talk->enabled());
    EXPECT_TRUE(drop.trigger->activeSelf());
    EXPECT_EQ(logged("in planediscussion"), 1);
    EXPECT_FALSE(GameManager::LevelCleared);

    world.step();  // the brother's trigger starts
    drop.talk->onTriggerEnter(*riderCollider);
    EXPECT_FALSE(Timer_text::startnow);
    // Some frames to spare after the "^" has ended the talk, so that a second clear or payment
    // would have time to show in the counts below.
    world.runFrames(3);
    EXPECT_TRUE(GameManager::LevelCleared);
    EXPECT_TRUE(maingame->activeSelf());
    EXPECT_FALSE(anim->activeSelf());
    EXPECT_EQ(logged("completed"), 1);
    // The store was empty at set-up, so these are the totals after a single clear.
    EXPECT_EQ(store->getInt("pop"), 2);
    EXPECT_EQ(store->getInt("money"), 1);
    EXPECT_EQ(store->getInt("deliveries"), 1);
}

TEST_F(TalkTest, TheHealingBoxChainHandsOnTwiceBeforeTheClear) {
    Rig heal = makeTrigger("TakePackageCube7");
    Rig box = makeTrigger("TakePackageCube6", heal.trigger);
    Rig hit = makeTrigger("TakePackageCube1", box.trigger);
    for (Rig* r : {&heal, &box, &hit}) r->talk->isLevel6 = true;
    world.step();

    hit.talk->onTriggerEnter(*horseCollider);  // ")" starts the 480 s and keeps the typist's guard
    // The guard must survive this talk. The healing box's dialogue ends with "*", which does
    // nothing on a spent typist, so that talk would never complete and the last trigger would
    // never come on.
    EXPECT_TRUE(typist->once);
    // One frame ends the talk and switches the next trigger on, the other lets that trigger start
    // before it is touched.
    world.runFrames(2);
    ASSERT_TRUE(box.trigger->activeSelf());
    box.talk->onTriggerEnter(*horseCollider);  // "*" spends it
    EXPECT_FALSE(typist->once);
    world.runFrames(2);
    ASSERT_TRUE(heal.trigger->activeSelf());
    EXPECT_FALSE(GameManager::LevelCleared);
    // The guard is spent by now, so the "*" in this dialogue has no effect. The "^" after it ends
    // the talk all the same.
    heal.talk->onTriggerEnter(*horseCollider);
    world.runFrames(2);
    EXPECT_TRUE(GameManager::LevelCleared);
    // No object in this world carries a Timer_text, so nothing counts the value down. It is still
    // exactly what the first talk set, which also shows that the two later talks left it alone.
    EXPECT_FLOAT_EQ(Timer_text::Timer_Value, 480);
    EXPECT_EQ(store->getInt("deliveries"), 1);
}

}  // namespace
}  // namespace tr::game::test
