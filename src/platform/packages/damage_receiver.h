#pragma once
// Stats and damage of the riding package. `Stats` holds named values kept within their own
// range ("Health" at least); a `StatModifier` says which stat a hit changes, by how much and
// how; a `DamageReceiver` takes hits on its object's stats, raises `onDamaged` for each and
// `onDeath` once when health reaches its minimum. docs/riding.md, "Weapons, damage and touch
// buttons".

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/field_codec.h"
#include "platform/kernel/ref.h"

namespace tr {

class Animator;
class SceneObject;
struct DamageRecord;

// One named value kept within [min, max].
struct Stat {
    std::string name;
    float value = 100;
    float min = 0;
    float max = 100;
};

// How a modifier's amount changes its stat.
enum class StatModify {
    Subtract,  // value -= amount (a hit)
    Add,       // value += amount (a heal)
    Set,       // value = amount
    Percent,   // value -= amount % of the stat's range
};

// What one hit does to a stat. An empty stat name changes nothing (a hit that only reacts).
struct StatModifier {
    std::string stat;
    float amount = 0;
    StatModify modify = StatModify::Subtract;
};

template <>
struct FieldCodec<Stat> {
    static const char* name() { return "stat"; }
    static bool read(const nlohmann::json& j, Stat& out, ResolveContext& ctx, std::string& err);
    static nlohmann::json write(const Stat& s);
};

template <>
struct FieldCodec<StatModifier> {
    static const char* name() { return "stat modifier"; }
    static bool read(const nlohmann::json& j, StatModifier& out, ResolveContext& ctx,
                     std::string& err);
    static nlohmann::json write(const StatModifier& m);
};

class Stats : public Component {
  public:
    std::vector<Stat> stats{{"Health", 100, 0, 100}};

    // The stat of that name; null when there is none.
    Stat* find(const std::string& name);
    const Stat* find(const std::string& name) const;
    // Its value; 0 when there is no such stat.
    float value(const std::string& name) const;
    // Applies `amount` the way `modify` says, kept within the stat's range. False (after one
    // log line) when there is no such stat.
    bool apply(const std::string& name, float amount, StatModify modify);

    // Content's handles on health.
    void SetHealth(float v) { apply("Health", v, StatModify::Set); }
    void AddHealth(float v) { apply("Health", v, StatModify::Add); }
    // Every stat back to its maximum.
    void Refill();
};

class DamageReceiver : public Component {
  public:
    Ref<Stats> stats;                   // null: the Stats on this object or its nearest parent
    float damageMultiplier = 1;         // scales every hit that asks for it
    float criticalMultiplier = 2;       // scales a critical hit on top
    std::string healthStat = "Health";  // what content's TakeDamage hits and death watches
    bool deathAtMinimum = true;  // false: the receiver never dies by itself; the game decides
    std::string reactionTrigger = "Hit";  // animator trigger of a hit reaction; empty: none
    EventList onDamaged;  // each hit that landed; entries without an argument get the damager
    EventList onDeath;    // once, when health reaches its minimum; same argument

    // Readings.
    bool dead = false;
    int hits = 0;
    float lastAmount = 0;  // what the latest hit took from its stat, after multipliers
    glm::vec3 lastDirection{0, 0, 1};
    Ref<SceneObject> lastDamager;

    // A hit travelling along `direction` from `damager` (may be null): applies `modifier` to
    // the stats (its amount times the damage multiplier when `applyMultiplier`, times the
    // critical multiplier when `critical`), raises onDamaged, sets the reaction trigger on the
    // animal's animator (its object's or the nearest parent's) when `reaction`, and raises
    // onDeath when health has reached its minimum. A dead receiver takes no more hits. False
    // when the hit was not taken.
    bool ReceiveDamage(const glm::vec3& direction, SceneObject* damager,
                       const StatModifier& modifier, bool critical, bool reaction,
                       bool applyMultiplier);
    // The same from a damage record: its direction, damager and amount on health.
    bool ReceiveDamage(const DamageRecord& record, bool reaction = true);

    // Content's hit: `amount` off health, from the front, with reaction and multiplier.
    void TakeDamage(float amount);
    // Back to life with every stat full.
    void Revive();

  private:
    Stats* resolveStats();
    Animator* reactionAnimator() const;
};

class TypeRegistry;
// Registers stats and what takes damage with the names content uses; safe to call again.
void registerDamageTypes(TypeRegistry& reg);

}  // namespace tr
