#!/usr/bin/env python3
"""Writes the seven delivery-run mission scenes, content/scenes/Level1.json ... Level7.json.

Each mission is one straight road out of a town: the character who hands over the parcel stands
at the start, the one who receives it at the far end (Level6 sends the rider out for a healing
box and back). The road's length is set from the countdown: a horse at a steady gallop
(12 m/s) covers it in about 80 % of the time, a canter (6 m/s) does not. Level2 is the thief
chase: the robber runs down the road for his hideout, the player rides him down.

Edit the tables and run `python3 scripts/make_deliveries.py`; docs/delivery.md describes the
layout. Metres; +x east, +z north, y up.
"""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENES = os.path.join(ROOT, "content", "scenes")

WOOD = [0.56, 0.42, 0.28, 1]
DARK_WOOD = [0.38, 0.27, 0.18, 1]
ADOBE = [0.82, 0.66, 0.48, 1]
WHITE = [0.90, 0.88, 0.82, 1]
ROOF = [0.30, 0.22, 0.18, 1]
ROAD = [0.55, 0.43, 0.30, 1]
BOSS = [0.20, 0.20, 0.45, 1]
RECEIVER = [0.25, 0.50, 0.25, 1]
THIEF = [0.15, 0.15, 0.15, 1]
HIDEOUT = [0.45, 0.12, 0.10, 1]
TRIGGER = [1.0, 0.85, 0.2, 0.25]

# The coats of the ridden horse: the horse screen's material sets (MenuRefueling's /Stable) and
# the colour each draws in, those of the stable's horses. The mission horse wears the chosen one.
COATS = [("bay", [0.45, 0.27, 0.13]), ("black", [0.12, 0.11, 0.1]), ("grey", [0.6, 0.6, 0.62]),
         ("palomino", [0.86, 0.7, 0.38]), ("white", [0.94, 0.94, 0.92])]


def coat_parts():
    """The horse's material and its coat: drawn bay until a horse is chosen."""
    names = [n for n, _ in COATS]
    return [{"type": "RenderHint", "shape": "horse", "color": COATS[0][1]},
            {"type": "MaterialChanger", "materialSets": names},
            {"type": "RiddenCoat", "coats": names, "colors": [c for _, c in COATS]}]

GALLOP = 12.0  # m/s, the horse's gallop
SHARE = 0.8  # of the countdown a steady gallop takes

# The level's talks: (trigger name, countdown it sets or None, who stands there).
MISSIONS = {
    "Level1": {"flags": {}, "talks": [("TakePackageCube1", 180, "Boss"), ("TakePackageCube2", None, "Brother")]},
    "Level3": {"flags": {}, "talks": [("TakePackageCube4", 240, "Boss"), ("TakePackageCube3", None, "Brother")]},
    "Level4": {"flags": {"isLevel4": True}, "talks": [("TakePackageCube1", 320, "Boss"), ("TakePackageCube2", None, "Landlord")]},
    "Level5": {"flags": {"isLevel5": True}, "talks": [("TakePackageCube4", 240, "Boss"), ("TakePackageCube3", None, "GangMember")]},
    "Level6": {"flags": {"isLevel6": True}, "talks": [("TakePackageCube1", 480, "Boss"), ("TakePackageCube6", None, "Healer"), ("TakePackageCube7", None, "Boss")]},
    "Level7": {"flags": {"isLevel7": True}, "talks": [("TakePackageCube1", 320, "Boss"), ("TakePackageCube2", None, "Orphans")]},
}

START_Z = -1400.0  # where the player starts; the boss stands 25 m up the road
BOSS_GAP = 25.0


def rect(anchor_min, anchor_max, pivot, offset, size, **extra):
    r = {"type": "UiRect", "anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot,
         "offset": offset, "size": size}
    r.update(extra)
    return r


def box(name, pos, size, color, trigger=False, rotation=None, children=None, active=True):
    o = {"name": name, "position": pos,
         "components": [{"type": "BoxCollider", "size": size, **({"isTrigger": True} if trigger else {})},
                        {"type": "RenderHint", "shape": "collider", "color": color}]}
    if rotation:
        o["rotation"] = rotation
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def label(name, text, r, size=20, color=None):
    t = {"type": "Text", "text": text, "fontSize": size}
    if color:
        t["color"] = color
    return {"name": name, "components": [r, t]}


def house(name, x, z, w, d, h, color):
    return box(name, [x, h / 2, z], [w, h, d], color,
               children=[box("Roof", [0, h / 2 + 0.25, 0], [w + 1.2, 0.5, d + 1.2], ROOF)])


def town(name, z, side_houses=3):
    """A few houses both sides of the road round z."""
    houses = []
    for i in range(side_houses):
        dz = (i - (side_houses - 1) / 2) * 22
        houses.append(house(f"{name}West{i}", -20, z + dz, 14, 16, 7 + i % 2 * 2, [WOOD, ADOBE, WHITE][i % 3]))
        houses.append(house(f"{name}East{i}", 20, z + dz, 14, 16, 6 + (i + 1) % 2 * 2, [ADOBE, WHITE, WOOD][i % 3]))
    return houses


def person(name, pos, color, facing=0):
    """A character who talks: a figure with the talk animator the triggers drive."""
    return {"name": name, "position": pos, "rotation": [0, facing, 0],
            "components": [
                {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
                {"type": "RenderHint", "shape": "rider", "color": color},
                {"type": "Animator", "states": ["Idle", "Talk"],
                 "transitions": [{"from": "Idle", "to": "Talk", "parameter": "idle_to_talk", "compare": "true"},
                                 {"from": "Talk", "to": "Idle", "parameter": "idle_to_talk", "compare": "false"}]}]}


def player_rig(z):
    """The player's horse and rider: the rider starts in the saddle (he stands 2 m off)."""
    horse = {
        "name": "Horse 1 LOD1", "tag": "Horse", "position": [0, 0, z],
        "components": [
            {"type": "HorseController", "playerInput": False,
             "speedSets": [{"name": "Ground", "speeds": [
                 {"name": "Walk", "animationSpeed": 1.0, "position": 1.8},
                 {"name": "Trot", "animationSpeed": 1.0, "position": 4.0},
                 {"name": "Canter", "animationSpeed": 1.0, "position": 6.0},
                 {"name": "Gallop", "animationSpeed": 1.0, "position": 12.0},
                 {"name": "Sprint", "animationSpeed": 1.2, "position": 14.0}]}]},
            {"type": "Animator", "states": ["Locomotion"]},
            {"type": "RigidBody", "mass": 450, "freezeRotationX": True, "freezeRotationZ": True},
            {"type": "BoxCollider", "size": [1.2, 1.5, 2.4], "center": [0, 1.25, 0]}] + coat_parts(),
        "children": [{"name": "Saddle", "position": [0, 1.4, 0]}]}
    rider = {
        "name": "Rider Controller Humanoid", "tag": "Player", "position": [2, 0, z],
        "components": [
            {"type": "RigidBody", "mass": 80, "useGravity": False, "isKinematic": True},
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "RiderController", "health": 100, "playerInput": True, "mountOnStart": True,
             "buttonKeys": False}]}
    # The free-look rig places its first child's first child: Pivot, then the camera.
    camera = {"name": "CameraRig", "components": [{"type": "FreeLookCamera", "target": "/MainGame/Horse 1 LOD1"}],
              "children": [{"name": "Pivot", "children": [
                  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -5],
                   "components": [{"type": "AudioListener"}]}]}]}
    return [horse, rider, camera]


def menu_panel(name, text, r):
    """An animated panel that shows while its animator is open."""
    r = dict(r)
    r["shownInStates"] = ["Open"]
    return {"name": name, "components": [
        r,
        {"type": "Animator", "states": ["Closed", "Open"],
         "transitions": [{"from": "Closed", "to": "Open", "parameter": "isOpen", "compare": "true"},
                         {"from": "Open", "to": "Closed", "parameter": "isOpen", "compare": "false"}]},
        {"type": "CanvasGroup"}, {"type": "Image", "color": [0.1, 0.08, 0.05, 0.75]}, {"type": "Menu"}],
        "children": [label("Label", text, rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), 22)]}


def hud(countdown_hint):
    return {"name": "HUD", "components": [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), {"type": "Canvas"}],
            "children": [
                # Below the ad banner, which stands at the top middle (320 x 50).
                {"name": "Timer", "components": [
                    rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 66], [200, 48]),
                    {"type": "Text", "text": "00:00", "fontSize": 30},
                    {"type": "Timer_text", "Time_start": "/MainGame/HUD/Time_start"}]},
                menu_panel("Time_start", countdown_hint, rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 122], [560, 48]))]}


def cut_scene(name, pos, rig_children_text="", extra_children=None):
    """A cut-scene camera with the dialogue box and its typist."""
    children = [{"name": "DialogueBox", "components": [
        rect([0, 1], [1, 1], [0.5, 1], [0, -24], [-120, 140]), {"type": "Image", "color": [0.08, 0.06, 0.04, 0.8]}],
        "children": [{"name": "Text", "components": [
            rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-40, -30]),
            {"type": "Text", "text": rig_children_text, "fontSize": 24},
            {"type": "Typing", "sound": "button_click"}]}]}]
    if extra_children:
        children += extra_children
    return {"name": name, "tag": "MainCamera", "active": False, "position": pos,
            "components": [{"type": "AudioListener"}, {"type": "AudioSource"}], "children": children}


def ground_and_road(z0, z1, with_nav=False):
    length = z1 - z0
    objs = [{"name": "Ground", "components": [{"type": "PlaneCollider", "size": [4000, 4000]}]}]
    world = {"name": "World", "children": [
        box("Road", [0, 0.02, (z0 + z1) / 2], [12, 0.04, length], ROAD, trigger=True)]}
    # Fence posts every 100 m on both sides, so the speed shows.
    posts = []
    z = z0
    i = 0
    while z <= z1:
        posts.append(box(f"PostW{i}", [-9, 0.6, z], [0.3, 1.2, 0.3], DARK_WOOD))
        posts.append(box(f"PostE{i}", [9, 0.6, z], [0.3, 1.2, 0.3], DARK_WOOD))
        z += 100
        i += 1
    world["children"].append({"name": "Posts", "children": posts})
    if with_nav:
        world["children"].append({"name": "Navigation", "components": [{"type": "NavMeshBuildConfig", "cellSize": 0.5}],
                                  "children": [{"name": "NavRoad", "position": [0, 0, (z0 + z1) / 2],
                                                "components": [{"type": "NavMeshSurface", "size": [14, 0, length + 40]}]}]})
    objs.append(world)
    return objs


HUD_TEMPLATE = os.path.join(ROOT, "content", "templates", "DeliveryLevelHud.json")
HUD = "/Hud/DeliveryLevelHud"  # where the run's HUD stands in every mission scene
TOUCH_CONTROLS = HUD + "/Canvas2"  # its touch controls: sticks and the playing panel's buttons


def run_hud():
    """The run's manager, HUD and menus: a copy of the shared template, placed in the scene
    rather than made at run time, so the scene's own scripts can name its objects (a talk
    cut-scene hides the HUD's touch controls). The template's paths become scene paths."""
    with open(HUD_TEMPLATE) as f:
        hud = json.load(f)

    def placed(value):
        if isinstance(value, dict):
            return {k: placed(v) for k, v in value.items()}
        if isinstance(value, list):
            return [placed(v) for v in value]
        if isinstance(value, str) and (value == "." or value.startswith("./")):
            return HUD + value[1:]
        return value

    return {"name": "Hud", "children": [placed(hud)]}


def delivery_level(name, mission):
    talks = mission["talks"]
    boss_z = START_Z + BOSS_GAP
    far_z = boss_z + 0.0
    first_countdown = talks[0][1]
    legs = len(talks) - 1  # Level6 rides out and back
    road = round(GALLOP * SHARE * first_countdown / legs, -1)
    far_z = boss_z + road
    people_at = {}
    for trig, _, who in talks:
        if who not in people_at:
            people_at[who] = boss_z if who == "Boss" else far_z
    objects = []
    objects += ground_and_road(START_Z - 60, far_z + 80)
    objects[-1]["children"] += town("StartTown", boss_z + 10) + town("EndTown", far_z + 10)

    main = {"name": "MainGame", "children": player_rig(START_Z) + [hud("The time has started! Ride!")]}
    objects.append(main)

    people = {"name": "People", "children": []}
    for who, z in people_at.items():
        # The character stands at the roadside, facing the road.
        people["children"].append(person(who, [5, 0, z + 6], BOSS if who == "Boss" else RECEIVER, facing=-90))
    objects.append(people)

    objects.append(cut_scene("CutScene", [0, 3, 0]))
    # Where the cut-scene camera stands for each character: in front of him, a little up.
    poses = {"name": "CutScenePoints", "children": [
        {"name": f"{who}View", "position": [-3, 2.2, z + 1]} for who, z in people_at.items()]}
    objects.append(poses)

    # The talk triggers, outside the playable scene so they run on while it is switched off. The
    # first is on; each next one is switched on by the one before.
    trig_objs = []
    names = [t[0] for t in talks]
    for i, (trig, _, who) in enumerate(talks):
        z = people_at[who]
        comp = {"type": "Plandiscussion", "maingame": "/MainGame", "anim": "/CutScene",
                "touchcontrols": TOUCH_CONTROLS, "boss": f"/People/{who}",
                "typist": "/CutScene/DialogueBox/Text", "animPoe": f"/CutScenePoints/{who}View",
                "BossClip1": "checkpoint", "BossBrotherClip1": "checkpoint", "audioSource": "/CutScene"}
        comp.update(mission["flags"])
        if i + 1 < len(talks):
            comp["next"] = f"/Triggers/{names[i + 1]}"
        trig_objs.append({"name": trig, "position": [0, 1.5, z], "active": i == 0,
                          "components": [{"type": "BoxCollider", "size": [14, 3, 6], "isTrigger": True},
                                         {"type": "RenderHint", "shape": "collider", "color": TRIGGER},
                                         comp]})
    objects.append({"name": "Triggers", "children": trig_objs})
    objects.append(run_hud())
    return {"name": name, "objects": objects}


def thief_level():
    start = -300.0
    thief_z = start + 60
    hideout_z = start + 60 + 700
    objects = ground_and_road(start - 60, hideout_z + 80, with_nav=True)
    objects[-1]["children"] += town("Town", start + 20) + [
        box("Hideout", [0, 2.5, hideout_z + 20], [16, 5, 12], HIDEOUT,
            children=[box("Roof", [0, 2.75, 0], [17.2, 0.5, 13.2], ROOF)])]
    # On at first, so that its countdown and rider start before the level switches it off.
    main = {"name": "MainGame", "children": player_rig(start) + [hud("The robber is getting away! Catch him!")]}
    objects.append(main)
    objects.append({"name": "Thief", "position": [0, 0, thief_z], "components": [
        {"type": "RigidBody", "isKinematic": True, "useGravity": False},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "RenderHint", "shape": "rider", "color": THIEF},
        {"type": "NavMeshAgent", "speed": 10, "acceleration": 20, "angularSpeed": 360},
        # Move has no target here: the thief runs for his hideout by his own component.
        {"type": "Move"},
        {"type": "thief", "player": "/Escape"},
        {"type": "Animator", "states": ["Idle", "Run"],
         "transitions": [{"from": "Idle", "to": "Run", "parameter": "Run", "compare": "true"}]}]})
    objects.append({"name": "Escape", "tag": "Destinatoin", "position": [0, 1.5, hideout_z],
                    "components": [{"type": "BoxCollider", "size": [14, 3, 24], "isTrigger": True},
                                   {"type": "RenderHint", "shape": "collider", "color": [0.8, 0.1, 0.1, 0.25]}]})
    # The robber's cut-scene looks at him from the roadside, behind and to his left.
    objects.append(cut_scene("TheifCamera", [-6, 4, thief_z - 10]))
    objects[-1]["active"] = True
    objects[-1]["rotation"] = [12, 31, 0]
    # The capture: a camera rig that jumps to the player's horse wherever he caught the robber.
    objects.append({"name": "Animation1", "active": False,
                    "components": [{"type": "FreeLookCamera", "target": "/MainGame/Horse 1 LOD1",
                                    "distance": 8, "height": 4}],
                    "children": [{"name": "Pivot", "children": [
                        {"name": "Camera", "tag": "MainCamera", "position": [0, 2, -5],
                         "components": [{"type": "AudioListener"}]}]},
                        # The horse where it stopped, the rider standing over the robber he
                        # brought down (trigger shapes: seen, never in the way).
                        {"name": "Horse", "components": [
                            {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 1.5, 2.4],
                             "center": [0, 1.25, 0]}] + coat_parts()},
                        {"name": "Rider", "position": [1.2, 0, 3.4], "rotation": [0, 60, 0], "components": [
                            {"type": "CapsuleCollider", "isTrigger": True, "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
                            {"type": "RenderHint", "shape": "rider", "color": [0.2, 0.3, 0.7]}]},
                        {"name": "Robber", "position": [2.4, 0, 4.4], "components": [
                            {"type": "CapsuleCollider", "isTrigger": True, "radius": 0.35, "height": 1.8, "direction": 0,
                             "center": [0, 0.35, 0]},
                            {"type": "RenderHint", "shape": "collider", "color": THIEF}]},
                        label("Caught", "You caught the robber!",
                              rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, -120], [600, 60]), 34)]})
    objects.append(run_hud())
    objects.append({"name": "ThiefLevel", "components": [{
        "type": "TheifLevelManager", "MainGame": "/MainGame", "TheifCamera": "/TheifCamera",
        "TouchCanvas": TOUCH_CONTROLS, "Thief": "/Thief", "gamemanger": "/Hud",
        "texttype": "/TheifCamera/DialogueBox/Text", "target": "/MainGame/Horse 1 LOD1",
        "Thieftrans": "/Thief", "Animation1": "/Animation1", "mycanvas": "/MainGame/HUD",
        "cam": "/Animation1/Pivot/Camera", "GaltrilianClip1": "checkpoint", "audioSource": "/TheifCamera"}]})
    return {"name": "Level2", "objects": objects}


def main():
    docs = {name: delivery_level(name, mission) for name, mission in MISSIONS.items()}
    docs["Level2"] = thief_level()
    for name, doc in sorted(docs.items()):
        text = json.dumps(doc, indent=1)
        with open(os.path.join(SCENES, name + ".json"), "w") as f:
            f.write(text + "\n")
        print("wrote", name)


if __name__ == "__main__":
    main()
