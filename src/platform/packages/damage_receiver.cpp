/*
 * Reads and writes stats and stat modifiers as JSON, and carries a hit from its caller through to
 * health, events, animation and death. The two shorter entry points, for a damage record and for a
 * plain amount, build a StatModifier and hand it to the full ReceiveDamage, which scales it and
 * passes it to Stats::apply. That is where a hit's change is kept within the stat's range. The
 * `dead` flag closes the receiver to further hits until Revive clears it.
 */
#include "platform/packages/damage_receiver.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/animator.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/packages/damage.h"

namespace tr {

namespace {

// Both directions of the codec use this table, so a new mode needs an entry here to be read by
// name and to be written as itself.
constexpr std::array<std::pair<StatModify, const char*>, 4> kModifyNames = {{
    {StatModify::Subtract, "Subtract"},
    {StatModify::Add, "Add"},
    {StatModify::Set, "Set"},
    {StatModify::Percent, "Percent"},
}};

const char* modifyName(StatModify m) {
    for (const auto& [mode, name] : kModifyNames)
        if (mode == m) return name;
    return "Subtract";
}

}  // namespace

bool FieldCodec<Stat>::read(const nlohmann::json& j, Stat& out, ResolveContext& ctx,
                            std::string& err) {
    if (!j.is_object()) return err = "expected a stat {name, value, min, max}", false;
    // Filled apart from `out`, which stays untouched when any key fails. Keys left out keep the
    // struct's defaults.
    Stat s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const bool ok =
            k == "name"    ? FieldCodec<std::string>::read(*it, s.name, ctx, err)
            : k == "value" ? FieldCodec<float>::read(*it, s.value, ctx, err)
            : k == "min"   ? FieldCodec<float>::read(*it, s.min, ctx, err)
            : k == "max"
                ? FieldCodec<float>::read(*it, s.max, ctx, err)
                : (err = "unknown key '" + k + "' of a stat (name, value, min, max)", false);
        if (!ok) return err = k + ": " + err, false;
    }
    if (s.name.empty()) return err = "a stat needs a name", false;
    // Checked after the loop because keys may come in any order, and before the clamp because
    // std::clamp is undefined when min is above max.
    if (s.min > s.max) return err = "stat '" + s.name + "': min is above max", false;
    // A value outside the range is pulled in, not refused: {"name": "Stamina", "max": 50} starts
    // at 50, since the default value of 100 is above that maximum.
    s.value = std::clamp(s.value, s.min, s.max);
    out = std::move(s);
    return true;
}

nlohmann::json FieldCodec<Stat>::write(const Stat& s) {
    return {{"name", s.name}, {"value", s.value}, {"min", s.min}, {"max", s.max}};
}

bool FieldCodec<StatModifier>::read(const nlohmann::json& j, StatModifier& out, ResolveContext& ctx,
                                    std::string& err) {
    if (!j.is_object()) return err = "expected a stat modifier {stat, amount, modify}", false;
    StatModifier m;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        bool ok = true;
        if (k == "stat") {
            ok = FieldCodec<std::string>::read(*it, m.stat, ctx, err);
        } else if (k == "amount") {
            ok = FieldCodec<float>::read(*it, m.amount, ctx, err);
        } else if (k == "modify") {
            std::string name;
            ok = FieldCodec<std::string>::read(*it, name, ctx, err);
            bool known = false;
            for (const auto& [mode, text] : kModifyNames)
                if (name == text) {
                    m.modify = mode;
                    known = true;
                }
            // Only a string that was read but matches no mode gets this message; when the read
            // itself failed, its own error is kept.
            if (ok && !known)
                ok = (err = "'" + name + "' is not a way to modify (Subtract, Add, Set, Percent)",
                      false);
        } else {
            ok = (err = "unknown key '" + k + "' of a stat modifier (stat, amount, modify)", false);
        }
        if (!ok) return err = k + ": " + err, false;
    }
    out = std::move(m);
    return true;
}

nlohmann::json FieldCodec<StatModifier>::write(const StatModifier& m) {
    return {{"stat", m.stat}, {"amount", m.amount}, {"modify", modifyName(m.modify)}};
}

// The first match wins when names repeat. The pointer leads into the `stats` vector, so adding or
// removing entries may leave it dangling.
Stat* Stats::find(const std::string& name) {
    for (auto& s : stats)
        if (s.name == name) return &s;
    return nullptr;
}

const Stat* Stats::find(const std::string& name) const {
    for (const auto& s : stats)
        if (s.name == name) return &s;
    return nullptr;
}

float Stats::value(const std::string& name) const {
    const Stat* s = find(name);
    return s ? s->value : 0.0f;
}

bool Stats::apply(const std::string& name, float amount, StatModify modify) {
    Stat* s = find(name);
    if (!s) {
        world().log().errorf("stats on '{}': no stat '{}'", object().path(), name);
        return false;
    }
    float v = s->value;
    switch (modify) {
        case StatModify::Subtract:
            v -= amount;
            break;
        case StatModify::Add:
            v += amount;
            break;
        case StatModify::Set:
            v = amount;
            break;
        case StatModify::Percent:
            // The percentage is of the whole range, not of the current value: with a range of 0 to
            // 200, an amount of 25 takes 50 however much is left.
            v -= (s->max - s->min) * amount / 100;
            break;
    }
    s->value = std::clamp(v, s->min, s->max);
    return true;
}

void Stats::Refill() {
    for (auto& s : stats) s.value = s.max;
}

// Looked up afresh for each call, so a changed `stats` reference or parent counts from the next
// hit on.
Stats* DamageReceiver::resolveStats() {
    if (Stats* s = stats.get()) return s;
    return object().getComponentInParent<Stats>();
}

Animator* DamageReceiver::reactionAnimator() const {
    // A hit box is a child of the animal it belongs to; a model may carry the animator below.
    if (auto* a = object().getComponentInParent<Animator>()) return a;
    return object().getComponentInChildren<Animator>();
}

bool DamageReceiver::ReceiveDamage(const glm::vec3& direction, SceneObject* damager,
                                   const StatModifier& modifier, bool critical, bool reaction,
                                   bool applyMultiplier) {
    if (dead || !isActiveAndEnabled()) return false;
    Stats* s = resolveStats();
    float amount = modifier.amount;
    // The amount of a Set is the value to end at, not a quantity of damage, so no multiplier
    // touches it.
    if (modifier.modify != StatModify::Set) {
        if (applyMultiplier) amount *= damageMultiplier;
        if (critical) amount *= criticalMultiplier;
    }
    lastAmount = 0;
    if (!modifier.stat.empty()) {
        if (!s) {
            world().log().errorf("damage receiver on '{}': a hit on '{}', and no Stats to take it",
                                 object().path(), modifier.stat);
            return false;
        }
        const float before = s->value(modifier.stat);
        if (!s->apply(modifier.stat, amount, modifier.modify)) return false;
        // Measured from the stat, so it shows what was really lost after clamping: 10 with a
        // damage multiplier of 1.5 and a critical multiplier of 2 asks for 30, but a stat at 20
        // with minimum 0 gives 20. A heal gives a negative number.
        lastAmount = before - s->value(modifier.stat);
    }
    // Reached only by hits that landed: one with no Stats or an unknown stat has returned above,
    // uncounted and without events.
    ++hits;
    lastDirection = direction;
    lastDamager = damager;
    const Value who = damager ? Value(Ref<SceneObject>(damager)) : Value{};
    onDamaged.invokeWith(who);
    if (reaction && !reactionTrigger.empty())
        if (Animator* a = reactionAnimator()) a->setTrigger(reactionTrigger);
    // Health is read after onDamaged, so a change made by a listener counts. It is checked
    // whatever stat the hit named, even none.
    const Stat* health = s ? s->find(healthStat) : nullptr;
    // `dead` is tested again because an onDamaged listener may have dealt a further, fatal hit
    // through this same receiver. Setting it before onDeath makes hits dealt by that event's
    // listeners bounce off.
    if (deathAtMinimum && health && health->value <= health->min && !dead) {
        dead = true;
        onDeath.invokeWith(who);
    }
    return true;
}

// Always subtracts from `healthStat`, never critical, with the damage multiplier applied. The
// record's receiver and point are not read.
bool DamageReceiver::ReceiveDamage(const DamageRecord& record, bool reaction) {
    return ReceiveDamage(record.direction, record.damager.get(),
                         {healthStat, record.amount, StatModify::Subtract}, false, reaction, true);
}

void DamageReceiver::TakeDamage(float amount) {
    // The direction is the way the hit travels, so one from the front runs against the object's
    // forward.
    ReceiveDamage(-transform().forward(), nullptr, {healthStat, amount, StatModify::Subtract},
                  false, true, true);
}

void DamageReceiver::Revive() {
    // Without the refill, health would still be at its minimum and the next hit to land, even one
    // of 0, could kill again.
    if (Stats* s = resolveStats()) s->Refill();
    dead = false;
}

void registerDamageTypes(TypeRegistry& reg) {
    reg.type<Stats>("Stats")
        .base<Component>()
        .field("stats", &Stats::stats)
        .op("SetHealth", &Stats::SetHealth)
        .op("AddHealth", &Stats::AddHealth)
        .op("Refill", &Stats::Refill);
    reg.type<DamageReceiver>("DamageReceiver")
        .base<Component>()
        .field("stats", &DamageReceiver::stats)
        .field("damageMultiplier", &DamageReceiver::damageMultiplier)
        .field("criticalMultiplier", &DamageReceiver::criticalMultiplier)
        .field("healthStat", &DamageReceiver::healthStat)
        .field("deathAtMinimum", &DamageReceiver::deathAtMinimum)
        .field("reactionTrigger", &DamageReceiver::reactionTrigger)
        .field("onDamaged", &DamageReceiver::onDamaged)
        .field("onDeath", &DamageReceiver::onDeath)
        .field("dead", &DamageReceiver::dead)
        .field("hits", &DamageReceiver::hits)
        .field("lastAmount", &DamageReceiver::lastAmount)
        .op("TakeDamage", &DamageReceiver::TakeDamage)
        .op("Revive", &DamageReceiver::Revive);
}

}  // namespace tr
