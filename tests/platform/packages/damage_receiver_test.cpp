// Stats and damage receivers: how a modifier, the receiver's multiplier and a critical hit
// change health, the damaged and death lists, the hit reaction, and content's stat records.

#include "platform/packages/damage_receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/damage.h"
#include "platform/packages/package_types.h"
#include "platform/platform_types.h"

namespace tr::test {
namespace {

// Records each call and the object it was given.
class Witness : public Component {
  public:
    std::vector<std::string> seen;  // "damaged:<who>", "death:<who>"
    void Damaged(SceneObject* who) { seen.push_back("damaged:" + name(who)); }
    void Died(SceneObject* who) { seen.push_back("death:" + name(who)); }

  private:
    // A null object becomes "nobody", so a hit without a damager can be compared as plain text
    // with the others.
    static std::string name(SceneObject* o) { return o ? o->name() : "nobody"; }
};

// The horse carries the stats, animator and witness, while the receiver sits on a child object.
// The pointers below are raw and belong to `world`, so they must not be used after it is gone.
class DamageReceiverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tr::log().setEchoToStderr(false);
        // The log is shared by all tests in the process. Lines left from an earlier test would
        // break the exact line count in the unknown-stat test.
        tr::log().clear();
        registerPlatformTypes(registry());
        registerPackageTypes(registry());
        // The event lists call an operation by its registered name, so these strings must match
        // the ones passed to `onDamaged.add` and `onDeath.add` below.
        registry()
            .type<Witness>("Witness")
            .base<Component>()
            .op("Damaged", &Witness::Damaged)
            .op("Died", &Witness::Died);
        horse = world.createObject("Horse");
        stats = horse->addComponent<Stats>();
        animator = horse->addComponent<Animator>();
        // The receiver sits on a child, the way a hit box does; it finds the horse's stats.
        receiver = world.createObject("HitBox", horse)->addComponent<DamageReceiver>();
        witness = horse->addComponent<Witness>();
        // An entry names the object to call, not the component. The target is therefore the horse,
        // which holds the witness, and not the hit box.
        receiver->onDamaged.add(horse, "Damaged");
        receiver->onDeath.add(horse, "Died");
        shooter = world.createObject("Shooter");
        world.step(0.02);
    }
    // Echoing is switched back on because the setting lives in the shared log and would otherwise
    // stay off for later tests.
    void TearDown() override { tr::log().setEchoToStderr(true); }

    float health() const { return stats->value("Health"); }

    World world;
    SceneObject* horse = nullptr;
    SceneObject* shooter = nullptr;
    Stats* stats = nullptr;
    Animator* animator = nullptr;
    DamageReceiver* receiver = nullptr;
    Witness* witness = nullptr;
};

TEST_F(DamageReceiverTest, ModifierMultiplierAndCriticalSetWhatAHitTakes) {
    // The multiplier and the critical's factor of two stack: 10 x 1.5 x 2 takes 30, so 100 becomes
    // 70. Percent counts against the stat's range, so 25 takes 25 of 0 to 100. Results stay in
    // that range: healing 80 from 50 gives 100, not 130. Set writes its amount as it stands, so a
    // critical with multiplier 2 still gives 30.
    const struct {
        const char* what;
        float start;
        StatModifier modifier;
        float multiplier;
        bool critical, applyMultiplier;
        float want;
    } cases[] = {
        {"plain hit", 100, {"Health", 10, StatModify::Subtract}, 1, false, true, 90},
        {"receiver's multiplier", 100, {"Health", 10, StatModify::Subtract}, 1.5f, false, true, 85},
        {"multiplier not asked for",
         100,
         {"Health", 10, StatModify::Subtract},
         1.5f,
         false,
         false,
         90},
        {"critical doubles", 100, {"Health", 10, StatModify::Subtract}, 1, true, true, 80},
        {"critical on the multiplier",
         100,
         {"Health", 10, StatModify::Subtract},
         1.5f,
         true,
         true,
         70},
        {"percent of the range", 100, {"Health", 25, StatModify::Percent}, 1, false, true, 75},
        {"heal within the maximum", 50, {"Health", 80, StatModify::Add}, 1, false, true, 100},
        {"set ignores multipliers", 100, {"Health", 30, StatModify::Set}, 2, true, true, 30},
        {"never below the minimum", 100, {"Health", 500, StatModify::Subtract}, 1, false, true, 0},
    };
    for (const auto& c : cases) {
        // Revive comes before SetHealth because it fills health up to 100. In the other order the
        // healing case would start at 100 instead of 50.
        receiver->Revive();
        stats->SetHealth(c.start);
        receiver->damageMultiplier = c.multiplier;
        // The two flags after the modifier are the critical hit and the hit reaction. The reaction
        // is off here, as only the numbers matter.
        EXPECT_TRUE(receiver->ReceiveDamage({0, 0, 1}, shooter, c.modifier, c.critical, false,
                                            c.applyMultiplier))
            << c.what;
        EXPECT_FLOAT_EQ(health(), c.want) << c.what;
        // `lastAmount` is the signed change that really happened, after the range has been
        // applied. Subtracting 500 from 100 records 100, and the heal from 50 to 100 records -50.
        EXPECT_FLOAT_EQ(receiver->lastAmount, c.start - c.want) << c.what;
    }
}

TEST_F(DamageReceiverTest, EachHitIsReportedAndDeathOnceAtZeroHealth) {
    // Three of these bring 100 to 60, 20 and then 0, so the third is the one that kills.
    const StatModifier shot{"Health", 40, StatModify::Subtract};
    receiver->ReceiveDamage({1, 0, 0}, shooter, shot, false, true, true);
    receiver->ReceiveDamage({1, 0, 0}, shooter, shot, false, true, true);
    EXPECT_FALSE(receiver->dead);
    // The killing hit has no damager. Null must be accepted and passed on to both event lists.
    receiver->ReceiveDamage({1, 0, 0}, nullptr, shot, false, true, true);
    EXPECT_TRUE(receiver->dead);
    // A refused hit returns false and leaves no trace: the event list and the count of three
    // checked below do not include it.
    EXPECT_FALSE(receiver->ReceiveDamage({1, 0, 0}, shooter, shot, false, true, true))
        << "a dead horse takes no more hits";
    // The order matters too: the killing hit is reported as damage first and as death after that.
    EXPECT_EQ(witness->seen, (std::vector<std::string>{"damaged:Shooter", "damaged:Shooter",
                                                       "damaged:nobody", "death:nobody"}));
    EXPECT_EQ(receiver->hits, 3);
    EXPECT_EQ(receiver->lastDirection, glm::vec3(1, 0, 0));
    // Revive restores health and clears `dead` but keeps the hit count, which is why the count
    // further down is 3 + 4 = 7.
    receiver->Revive();
    EXPECT_FLOAT_EQ(health(), 100);
    EXPECT_FALSE(receiver->dead);

    // A receiver whose death the game decides (the player's horse) never dies by itself.
    receiver->deathAtMinimum = false;
    // Health goes 60, 20, 0, 0. The fourth hit finds nothing left to take and must still count,
    // since the receiver is not dead.
    for (int i = 0; i < 4; ++i)
        receiver->ReceiveDamage({1, 0, 0}, shooter, shot, false, true, true);
    EXPECT_FALSE(receiver->dead);
    EXPECT_EQ(receiver->hits, 7) << "every hit lands";
    EXPECT_FLOAT_EQ(health(), 0);
}

TEST_F(DamageReceiverTest, AReactionSetsTheAnimatorsTriggerOnlyWhenAskedFor) {
    const StatModifier shot{"Health", 1, StatModify::Subtract};
    // The fifth argument asks for the reaction. With it false the hit still lands, but the
    // animator's history stays empty.
    receiver->ReceiveDamage({0, 0, 1}, shooter, shot, false, false, true);
    world.step(0.02);
    EXPECT_EQ(animator->history().size(), 0u);
    animator->states = {"Idle", "Flinch"};
    // The state changes only if the receiver sets a trigger called "Hit", so this name is part of
    // what the test fixes.
    animator->transitions = {{"Any", "Flinch", "Hit", "trigger", 0}};
    animator->play("Idle");
    receiver->ReceiveDamage({0, 0, 1}, shooter, shot, false, true, true);
    // The trigger is set by the hit, and the step gives the animator its turn to act on it before
    // the state is read.
    world.step(0.02);
    EXPECT_EQ(animator->currentState(), "Flinch");
}

TEST_F(DamageReceiverTest, AnUnknownStatIsOneLineAndNoHitAnEmptyOneOnlyReacts) {
    // A modifier for a stat the horse lacks is refused before it counts as a hit. The single log
    // line names '/Horse', where the stats are, and not the hit box that was struck.
    EXPECT_FALSE(receiver->ReceiveDamage({0, 0, 1}, shooter, {"Stamina", 5}, false, true, true));
    ASSERT_EQ(tr::log().lines().size(), 1u);
    EXPECT_EQ(tr::log().lines()[0].text, "stats on '/Horse': no stat 'Stamina'");
    EXPECT_EQ(receiver->hits, 0);
    // A default modifier names no stat, which is not an error: the hit returns true and is
    // counted, but health stays at 100.
    EXPECT_TRUE(receiver->ReceiveDamage({0, 0, 1}, shooter, StatModifier{}, false, true, true));
    EXPECT_FLOAT_EQ(health(), 100);
    EXPECT_EQ(receiver->hits, 1);
}

TEST_F(DamageReceiverTest, ADamageRecordHitsHealthAndContentsHitComesFromTheFront) {
    DamageRecord record;
    record.direction = {0, 0, -1};
    record.damager = shooter;
    record.amount = 12;
    // The multiplier applies to both calls below: the record's 12 takes 6, leaving 94, and
    // TakeDamage's 4 takes 2, leaving 92.
    receiver->damageMultiplier = 0.5f;
    EXPECT_TRUE(receiver->ReceiveDamage(record));
    EXPECT_FLOAT_EQ(health(), 94);
    receiver->TakeDamage(4);
    EXPECT_FLOAT_EQ(health(), 92);
    // TakeDamage has no damager to give, and it must clear the shooter left by the record before
    // it.
    EXPECT_EQ(receiver->lastDamager.get(), nullptr);
}

// The codecs need a context to resolve references. These records hold only names and numbers, so
// lookups that find nothing are enough.
class NoNames : public ResolveContext {
  public:
    SceneObject* findObject(std::string_view) override { return nullptr; }
    const Template* findTemplate(std::string_view) override { return nullptr; }
    TypeRegistry& types() override { return registry(); }
};

TEST(StatRecords, ContentReadsThemAndRefusesWhatDoesNotFit) {
    NoNames names;
    std::string err;
    StatModifier m;
    ASSERT_TRUE(FieldCodec<StatModifier>::read(
        nlohmann::json{{"stat", "Health"}, {"amount", 1}, {"modify", "Percent"}}, m, names, err));
    EXPECT_EQ(m.modify, StatModify::Percent);
    // Writing gives back the same word that reading accepts, so a record survives a round trip
    // through content.
    EXPECT_EQ(FieldCodec<StatModifier>::write(m)["modify"], "Percent");
    EXPECT_FALSE(
        FieldCodec<StatModifier>::read(nlohmann::json{{"modify", "Halve"}}, m, names, err));
    EXPECT_EQ(err, "modify: 'Halve' is not a way to modify (Subtract, Add, Set, Percent)");
    Stat s;
    // A value outside the range is pulled in rather than refused: 9 with a maximum of 3 becomes 3.
    // Only a range that is itself impossible, such as 5 to 1 below, is an error.
    ASSERT_TRUE(FieldCodec<Stat>::read(
        nlohmann::json{{"name", "Health"}, {"value", 9}, {"min", 0}, {"max", 3}}, s, names, err));
    EXPECT_EQ(s.value, 3) << "kept within its range";
    EXPECT_FALSE(FieldCodec<Stat>::read(nlohmann::json{{"name", "Health"}, {"min", 5}, {"max", 1}},
                                        s, names, err));
    EXPECT_EQ(err, "stat 'Health': min is above max");
    // The missing name is the only thing wrong here.
    EXPECT_FALSE(FieldCodec<Stat>::read(nlohmann::json{{"value", 1}}, s, names, err));
    EXPECT_EQ(err, "a stat needs a name");
}

}  // namespace
}  // namespace tr::test
