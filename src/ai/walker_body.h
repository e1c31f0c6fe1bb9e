#pragma once
// What the criminals and the walkers share about their bodies: the hat that comes off when
// they go down and goes back on when they get up, and which way up a fallen body lies (the
// get-up motion is chosen by it).
//
// A hat is a descendant named "Hat Rigged" with its own rigid body; its parent's second child
// (index 1) is the hat as worn, shown only while the hat sits on the head.

#include <glm/glm.hpp>

#include <vector>

namespace tr {
class SceneObject;
class RigidBody;
}  // namespace tr

namespace tr::game {

inline constexpr const char* kHatName = "Hat Rigged";
// The bones the lie-on-back test reads, found by name under the character.
inline constexpr const char* kHipsBone = "Hips";
inline constexpr const char* kLeftUpperLegBone = "LeftUpperLeg";
inline constexpr const char* kRightUpperLegBone = "RightUpperLeg";

// Every descendant of `character` named "Hat Rigged".
std::vector<SceneObject*> hatsOf(SceneObject& character);
// Knocks every hat off: the worn hat hidden, the hat's body let go so that it falls.
void knockHatOff(SceneObject& character);
// Puts every hat back on: the worn hat shown, the hat's body held, its local pose reset.
void putHatBack(SceneObject& character);

// Lying on the back, from the world positions of the hips and the two upper legs: with the
// vertical taken out, the right leg lies behind the left one as seen along the left leg.
bool liesOnBack(const glm::vec3& hips, const glm::vec3& leftUpperLeg,
                const glm::vec3& rightUpperLeg);
// The same from the character's bones; false when a bone is missing.
bool liesOnBack(SceneObject& character);

// Every rigid body on `root` and under it.
std::vector<RigidBody*> bodiesUnder(SceneObject& root);

}  // namespace tr::game
