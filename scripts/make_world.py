#!/usr/bin/env python3
"""Writes the open world every gameplay level shares: the "World" object of
content/scenes/GamePlay.json (the town, roads, railway, river and bridge, hills, fences, the
ranches and the navigation mesh the horses route over), and puts the Simulation levels'
start points, checkpoints and hazards at the places of the map (PLACES below).

Edit the tables and run `python3 scripts/make_world.py`; docs/world.md lists the places.
Metres; +x east, +z north, y up. The ground is GamePlay's own plane at height 0.
"""

import json
import math
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENE = os.path.join(ROOT, "content", "scenes", "GamePlay.json")
TEMPLATES = os.path.join(ROOT, "content", "templates")

# Colours (RGBA).
WOOD = [0.56, 0.42, 0.28, 1]
DARK_WOOD = [0.38, 0.27, 0.18, 1]
ADOBE = [0.82, 0.66, 0.48, 1]
BRICK = [0.62, 0.30, 0.22, 1]
WHITE = [0.90, 0.88, 0.82, 1]
RED_BARN = [0.62, 0.16, 0.12, 1]
ROOF = [0.30, 0.22, 0.18, 1]
ROAD = [0.55, 0.43, 0.30, 1]
WATER = [0.18, 0.42, 0.72, 1]
ROCK = [0.66, 0.42, 0.28, 1]
RAIL = [0.30, 0.28, 0.27, 1]
GRASS = [0.52, 0.58, 0.30, 1]
STONE = [0.55, 0.55, 0.52, 1]
DRY_GRASS = [0.56, 0.56, 0.30, 1]

# Clearance the navigation mesh keeps round a building, so a galloping horse following the
# path does not clip a corner (on top of the agent's own half metre).
NAV_MARGIN = 3.5

# The walkable ground of the navigation mesh: rectangles (x0, x1, z0, z1). They cover the
# town and the trails to every place a level sends the horse to, not the open plains round
# them: the mesh is built each time the scene loads, and its cost grows with its area.
NAV_AREAS = [
    ("NavTown", -280, 275, -190, 540),
    ("NavEastRoad", 275, 540, -70, -10),
    ("NavCarter", 360, 540, -380, -70),
    ("NavFriendTrail", 390, 510, -10, 470),
    ("NavSouth", -20, 180, -475, -190),
]

# The stretch of Main Street (z range) whose buildings get false fronts and porches.
MAIN_STREET_FRONTS = (200, 410)

# Buildings: name, centre x, z, size x, height, size z, colour. A roof slab is laid on top.
BUILDINGS = [
    # Main Street, west side (doors face east)
    ("Saloon", -26, 230, 16, 8, 22, WOOD),
    ("Hotel", -26, 262, 16, 10, 18, WHITE),
    ("Bank", -26, 330, 16, 7, 18, BRICK),
    ("GeneralStore", -26, 362, 16, 6, 16, WOOD),
    ("Barbershop", -26, 392, 14, 5, 12, WHITE),
    # Main Street, east side (doors face west)
    ("PostOffice", 26, 230, 14, 6, 16, ADOBE),
    ("SheriffOffice", 26, 262, 14, 6, 14, STONE),
    ("Forge", 26, 330, 14, 5, 14, DARK_WOOD),
    ("Doctor", 26, 362, 14, 6, 14, WHITE),
    ("Jail", 26, 392, 12, 5, 12, STONE),
    # Front Street
    ("Stables", -80, 322, 26, 6, 16, RED_BARN),
    ("Church", -170, 440, 14, 12, 22, WHITE),
    ('ChurchTower', -170, 456, 6, 20, 6, WHITE),
    ("Mill", 228, 470, 14, 10, 14, DARK_WOOD),
    ("MillWheel", 244, 470, 2, 8, 8, WOOD),
    ("WidowHouse", 486, 452, 12, 6, 10, WHITE),
    # The railway's north station, at the end of Main Street
    ("NorthStationHouse", -24, 520, 20, 7, 10, ADOBE),
    ("SouthStationHouse", 150, -470, 20, 7, 10, ADOBE),
    ("WaterTower", 30, 525, 5, 12, 5, DARK_WOOD),
    # The home ranch (the yard north of it is kept clear for the Training tutorial)
    ("HomeRanchHouse", 5, -32, 14, 6, 10, WOOD),
    ("HomeBarn", 36, -30, 14, 8, 12, RED_BARN),
    # Mr. Carter's ranch, east over the river
    ("CarterHouse", 470, -318, 16, 7, 12, WOOD),
    ("CarterBarn", 500, -290, 14, 9, 18, RED_BARN),
    # Mr. Vavezaz's home, west of town
    ("VavezazHouse", -250, 160, 16, 8, 14, BRICK),
    ("VavezazShed", -272, 182, 8, 4, 8, DARK_WOOD),
    # A farm south-east, the friend's cabin north-east over the river
    ("FarmHouse", 165, -386, 12, 6, 10, WOOD),
    ("FarmBarn", 165, -408, 12, 8, 14, RED_BARN),
    ("FriendCabin", 420, 300, 10, 5, 8, DARK_WOOD),
]

# Hills: mesas a horse cannot climb (name, x, z, size x, height, size z).
HILLS = [
    ("WestMesa", -340, 330, 70, 18, 110),
    ("SouthWestButte", -300, -180, 60, 12, 70),
    ("NorthRidge", -200, 520, 90, 10, 30),
    ("EastMesa", 400, 40, 50, 14, 60),
    ("SouthRocks", -80, -330, 40, 7, 30),
]

# Round hills a horse rides up and over (name, x, z, radius, height): a smooth mound, steepest
# halfway up at height * pi / (2 * radius), 13 degrees for these, well within the horse's
# stride and the navigation mesh's walkable slope. They stand off every level's route and race
# circuit, so the timed rides and the races run as before.
ROUND_HILLS = [
    ("SouthDown", -85, -150, 34, 5),  # south-west of the home ranch, west of the south trail
    ("EastKnoll", 470, 45, 34, 5),    # east of the friend's trail, beside the east mesa
]
ROUND_HILL_STEP = 4  # metres between the mesh's grid lines

# Roads: flat strips (x0, z0, x1, z1, width); each is axis-aligned.
ROADS = [
    ("MainStreet", 0, 145, 0, 510, 16),
    ("BoardwalkWest", -15.5, 220, -15.5, 398, 3),
    ("BoardwalkEast", 15.5, 220, 15.5, 398, 3),
    ("FrontStreet", -250, 296, 252, 296, 12),
    ("RiverRoad", 200, 296, 200, -40, 10),
    ("EastRoad", 200, -40, 470, -40, 10),
    ("CarterTrail", 470, -40, 470, -300, 8),
    ("FriendTrail", 420, -40, 420, 290, 6),
    ("SouthTrail", 0, -50, 0, -440, 8),
    ("StationSpur", 0, -440, 150, -440, 8),
    ("VavezazLane", -250, 296, -250, 170, 8),
    ("FarmLane", 0, -374, 150, -374, 6),
    ("MillLane", 130, 296, 130, 470, 6),
    ("MillYard", 130, 470, 220, 470, 6),
    ("ChurchLane", -170, 296, -170, 428, 6),
    ("WidowLane", 420, 290, 420, 440, 6),
    ("WidowYard", 420, 440, 486, 440, 6),
]

# The river runs north to south east of town; the bridge carries the east road over it, on
# the line from town to Mr. Carter's ranch.
RIVER_X = 260
RIVER_WIDTH = 16
RIVER_Z = (-720, 760)
RIVER_HEIGHT = 1.6  # a horse can neither wade nor jump it
BRIDGE_Z = -40
BRIDGE_WIDTH = 14

# The railway: the train loop of the free-roam level (its engine's path), kept here as track.
RAILWAY = [
    (-500, -450), (500, -450), (560, -390), (560, 450), (500, 510), (-500, 510), (-560, 450),
    (-560, -390),
]

# Fences: (name, x0, z0, x1, z1); each is axis-aligned, 1.4 m high rails a horse goes round.
FENCES = [
    # The home ranch: round the Training yard x[-25,45] z[-10,135], open to the north road
    ("HomeWest", -32, -45, -32, 142),
    ("HomeEast", 52, -45, 52, 142),
    ("HomeSouthW", -32, -45, -10, -45),
    ("HomeSouthE", 10, -45, 52, -45),
    ("HomeNorthW", -32, 142, -14, 142),
    ("HomeNorthE", 14, 142, 52, 142),
    # The stables' corral, north of Front Street
    ("CorralWest", -110, 340, -110, 380),
    ("CorralNorth", -110, 380, -50, 380),
    ("CorralEast", -50, 340, -50, 380),
    # Mr. Carter's paddock
    ("CarterWest", 440, -360, 440, -275),
    ("CarterSouth", 440, -360, 530, -360),
    ("CarterEast", 530, -360, 530, -260),
    # Vavezaz's yard
    ("VavezazSouth", -285, 140, -230, 140),
]


def collider(size, trigger=False):
    c = {"type": "BoxCollider", "size": size}
    if trigger:
        c["isTrigger"] = True
    return c


def hint(color):
    return {"type": "RenderHint", "shape": "collider", "color": color}


def obstacle(size, margin):
    return {"type": "NavMeshObstacle", "size": [size[0] + 2 * margin, size[1],
                                                size[2] + 2 * margin]}


def solid(name, x, z, sx, h, sz, color, y=0.0, margin=NAV_MARGIN):
    comps = [collider([sx, h, sz]), hint(color), obstacle([sx, h, sz], margin)]
    return {"name": name, "position": [x, y + h / 2, z], "components": comps}


def round_hill(name, x, z, radius, height):
    """A smooth mound as a static mesh the horse rides on and the navigation mesh walks.

    Its triangles that lie flat on the ground are left out, so its foot meets the ground
    without the two fighting over the same pixels (and nothing of it lies below the ground,
    which would shift the height grid of the whole navigation mesh). Where the mound is higher
    than 1.5 m, an obstacle keeps the navigation mesh off the ground underneath it."""
    n = int(math.ceil(2 * radius / ROUND_HILL_STEP))
    step = 2 * radius / n

    def y_at(px, pz):
        r = math.hypot(px, pz)
        if r >= radius:
            return 0
        return round(height * (0.5 + 0.5 * math.cos(math.pi * r / radius)), 3)

    verts = [[round(-radius + i * step, 3), 0, round(-radius + j * step, 3)]
             for j in range(n + 1) for i in range(n + 1)]
    for v in verts:
        v[1] = y_at(v[0], v[2])
    tris = []
    for j in range(n):
        for i in range(n):
            a, b = j * (n + 1) + i, j * (n + 1) + i + 1
            c, d = a + n + 1, b + n + 1
            for tri in ((a, d, b), (a, c, d)):  # faces up, as the physics and the mesh read them
                if max(verts[k][1] for k in tri) > 0:
                    tris += tri
    # The ground under the mound where it stands 1.5 m or more: a circle of that radius.
    inner = radius * math.acos(2 * 1.5 / height - 1) / math.pi
    under = 2 * inner / math.sqrt(2)  # the square inside that circle
    return {"name": name, "position": [x, 0, z],
            "components": [{"type": "MeshCollider", "vertices": verts, "triangles": tris},
                           hint(DRY_GRASS), {"type": "NavMeshSurface"}],
            # Two squares, one turned by 45 degrees: an octagon inside that circle, which
            # reaches past where the mound is 2 m high, the headroom the mesh asks for.
            "children": [{"name": f"Underneath{yaw}", "position": [0, 0.25, 0],
                          "rotation": [0, yaw, 0],
                          "components": [{"type": "NavMeshObstacle",
                                          "size": [round(under, 2), 1.5, round(under, 2)]}]}
                         for yaw in (0, 45)]}


def flat(name, x0, z0, x1, z1, width, color, y=0.02):
    """A strip laid on the ground: a thin trigger, drawn, ridden over, never in the way."""
    # Axis-aligned, `width` across; it runs half a width past each end, so strips that meet
    # at a corner join up.
    sx = abs(x1 - x0) + width
    sz = abs(z1 - z0) + width
    return {"name": name, "position": [(x0 + x1) / 2, y, (z0 + z1) / 2],
            "components": [collider([sx, 0.04, sz], trigger=True), hint(color)]}


def building(name, x, z, sx, h, sz, color):
    o = solid(name, x, z, sx, h, sz, color)
    o["children"] = [{"name": "Roof", "position": [0, h / 2 + 0.25, 0],
                      "components": [collider([sx + 1.2, 0.5, sz + 1.2]), hint(ROOF)]}]
    if abs(x) < 40 and MAIN_STREET_FRONTS[0] < z < MAIN_STREET_FRONTS[1]:
        # A false front on the street side, taller than the roof, the way the town's shops
        # show themselves to Main Street, and a porch roof over the boardwalk.
        face = -1 if x > 0 else 1
        fx = face * (sx / 2 + 0.2)
        o["children"].append({"name": "FalseFront", "position": [fx, 1.25, 0],
                              "components": [collider([0.4, h + 2.5, sz]), hint(color)]})
        o["children"].append({"name": "Porch", "position": [fx + face * 1.8, h / 2 - 1.6, 0],
                              "components": [collider([3.6, 0.2, sz]), hint(ROOF)]})
    return o


def fence(name, x0, z0, x1, z1):
    sx = max(abs(x1 - x0), 0.3)
    sz = max(abs(z1 - z0), 0.3)
    return solid(name, (x0 + x1) / 2, (z0 + z1) / 2, sx, 1.4, sz, DARK_WOOD)


def railway():
    parts = []
    n = len(RAILWAY)
    for i in range(n):
        (x0, z0), (x1, z1) = RAILWAY[i], RAILWAY[(i + 1) % n]
        if x0 == x1 or z0 == z1:
            parts.append(flat(f"Track{i}", x0, z0, x1, z1, 3.2, RAIL, y=0.03))
        else:  # a diagonal corner: a strip turned along it
            length = math.hypot(x1 - x0, z1 - z0)
            yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
            parts.append({"name": f"Track{i}", "position": [(x0 + x1) / 2, 0.03, (z0 + z1) / 2],
                          "rotation": [0, yaw, 0],
                          "components": [collider([3.2, 0.04, length + 3.2], trigger=True),
                                         hint(RAIL)]})
    # Platforms by the stations
    parts.append(flat("NorthPlatform", -50, 502, 50, 502, 6, STONE, y=0.05))
    parts.append(flat("SouthPlatform", 110, -458, 190, -458, 6, STONE, y=0.05))
    return {"name": "Railway", "children": parts}


def river():
    half = BRIDGE_WIDTH / 2
    south = (RIVER_Z[0], BRIDGE_Z - half)
    north = (BRIDGE_Z + half, RIVER_Z[1])
    parts = []
    for name, (z0, z1) in (("WaterSouth", south), ("WaterNorth", north)):
        parts.append(solid(name, RIVER_X, (z0 + z1) / 2, RIVER_WIDTH, RIVER_HEIGHT, z1 - z0,
                           WATER, y=-0.4, margin=1))
    # Green banks either side
    for name, dx in (("BankWest", -RIVER_WIDTH / 2 - 2), ("BankEast", RIVER_WIDTH / 2 + 2)):
        parts.append(flat(name, RIVER_X + dx, RIVER_Z[0], RIVER_X + dx, RIVER_Z[1], 4, GRASS))
    # The bridge: a deck over the gap and a rail on each side
    span = RIVER_WIDTH + 8
    parts.append({"name": "Bridge", "position": [RIVER_X, 0.05, BRIDGE_Z],
                  "components": [collider([span, 0.1, BRIDGE_WIDTH], trigger=True), hint(WOOD)]})
    for name, dz in (("BridgeRailSouth", -half - 0.2), ("BridgeRailNorth", half + 0.2)):
        parts.append(solid(name, RIVER_X, BRIDGE_Z + dz, span, 1.2, 0.4, DARK_WOOD, margin=1))
    return {"name": "River", "children": parts}


def world():
    children = [
        # A half-metre grid: the world is half a square kilometre, and a quarter-metre grid
        # took two seconds to build at every load of the level.
        {"name": "Navigation", "components": [{"type": "NavMeshBuildConfig", "cellSize": 0.5}],
         "children": [
            {"name": n, "position": [(x0 + x1) / 2, 0, (z0 + z1) / 2],
             "components": [{"type": "NavMeshSurface", "size": [x1 - x0, 0, z1 - z0]}]}
            for n, x0, x1, z0, z1 in NAV_AREAS]},
        {"name": "Roads", "children": [flat(n, *r, ROAD) for n, *r in ROADS]},
        railway(),
        river(),
        {"name": "Town", "children": [building(*b) for b in BUILDINGS]},
        {"name": "Hills", "children": [solid(n, x, z, sx, h, sz, ROCK)
                                       for n, x, z, sx, h, sz in HILLS]
         + [round_hill(*h) for h in ROUND_HILLS]},
        {"name": "Fences", "children": [fence(*f) for f in FENCES]},
    ]
    return {"name": "World", "children": children}


# Where each Simulation level's objects stand: template -> {object path: (x, z)}.
# Paths are of the template's children ("Deliveries/PostOffice"); every one must exist.
PLACES = {
    "PostOfficeDoor": (10, 230),
    "SaloonDoor": (-10, 230),
    "BankDoor": (-10, 330),
    "ForgeDoor": (10, 330),
    "SheriffDoor": (10, 262),
    "TownSquare": (0, 296),
    "NorthStation": (0, 498),
    "SouthStation": (150, -452),
    "CarterYard": (470, -300),
    "VavezazDoor": (-250, 148),
    "FriendCabin": (420, 290),
    "WidowDoor": (486, 440),
    "MillDoor": (214, 470),
    "ChurchDoor": (-170, 426),
    "FarmYard": (150, -374),
    "StablesCorral": (-80, 360),
    "HomeYard": (0, 0),
    "HomeGate": (0, 150),
}

LEVELS = {
    # Level 8, 180 s: post office, then over the bridge to Mr. Carter's ranch.
    "SimulationLevel1": {"Deliveries/PostOffice": "PostOfficeDoor",
                         "Deliveries/CarterRanch": "CarterYard"},
    # Level 9, 120 s: off the train at the south station, ride into town.
    "SimulationLevel2": {"RiderStart": (152, -446), "HorseStart": (150, -446),
                         "Town": "TownSquare"},
    # Level 10, 200 s: her house by the mill lane; rocks on the trail out of the yard.
    "SimulationLevel3": {"HerHouse": "WidowDoor", "Rocks": (0, 180)},
    # Level 11, no limit: saloon and bank, either side of Main Street; a cactus in the yard.
    "SimulationLevel4": {"Deliveries/Saloon": "SaloonDoor", "Deliveries/Bank": "BankDoor",
                         "Cactus": (0, 100)},
    # Level 12, 210 s: the mill by the river, then the church across town.
    "SimulationLevel5": {"Deliveries/Mill": "MillDoor", "Deliveries/Church": "ChurchDoor",
                         "Cactus1": (60, 296), "Cactus2": (-40, 296)},
    # Level 13, 280 s: Mr. Vavezaz's home, then the gold to his friend over the river.
    "SimulationLevel6": {"Vavezaz": "VavezazDoor", "Friend": "FriendCabin"},
    # Level 15, no limit: Mr. Vavezaz's home, his mad horse loose on the south-west plain.
    "SimulationLevel7": {"VavezazHome": "VavezazDoor", "BackHome": "VavezazDoor",
                         "MadHorse": (-180, -60), "Cactus": (-120, 150)},
    # Level 16, 300 s: the farm, the forge, the north station.
    "SimulationLevel8": {"Deliveries/Farm": "FarmYard", "Deliveries/Forge": "ForgeDoor",
                         "Deliveries/Station": "NorthStation", "Cactus": (0, -90)},
    # Level 17, 270 s: the north station, then Mr. Carter.
    "SimulationLevel9": {"Station": "NorthStation", "Carter": "CarterYard"},
    # Level 18, 400 s: the runaway heads off; beat it to the stables' corral.
    "SimulationLevel10": {"Corral": "StablesCorral"},
    # Level 19, 330 s: both stations, then Mr. Carter.
    "SimulationLevel11": {"Stations/NorthStation": "NorthStation",
                          "Stations/SouthStation": "SouthStation", "Carter": "CarterYard"},
    # Level 20, 270 s: Mr. Carter at his ranch; his two mad horses on the plains round it.
    "SimulationLevel12": {"Carter": "CarterYard", "Ranch": "CarterYard",
                          "Horses/HorseA": (380, -150), "Horses/HorseB": (540, -170)},
}


def find(obj, path):
    for part in path.split("/"):
        obj = next((c for c in obj.get("children", []) if c["name"] == part), None)
        if obj is None:
            return None
    return obj


def set_position(text, template, path, x, z):
    """Rewrites one object's position in the template's text, leaving the rest of the file as
    it is written (other people edit these files too)."""
    leaf = path.split("/")[-1]
    names = [m.start() for m in re.finditer(r'"name": "%s"' % re.escape(leaf), text)]
    if len(names) != 1:
        sys.exit(f"make_world: {template}: {len(names)} objects named {leaf}, want one")
    start = names[0]
    nxt = text.find('"name"', start + 1)
    nxt = len(text) if nxt < 0 else nxt
    m = re.compile(r'"position": \[[^\]]*\]').search(text, start, nxt)
    if m:
        y = json.loads(m.group(0)[len('"position": '):])[1]
        return text[:m.start()] + f'"position": [{x}, {y}, {z}]' + text[m.end():]
    end = text.index("\n", start)
    indent = re.match(r"\s*", text[text.rindex("\n", 0, start) + 1:]).group(0)
    return text[:end] + f'\n{indent}"position": [{x}, 0, {z}],' + text[end:] \
        if text[start:end].endswith(",") else sys.exit(f"make_world: {template}: {leaf}?")


def place_levels():
    for template, spots in LEVELS.items():
        file = os.path.join(TEMPLATES, template + ".json")
        with open(file) as f:
            text = f.read()
        doc = json.loads(text)
        for path, where in spots.items():
            if find(doc, path) is None:
                sys.exit(f"make_world: {template} has no object {path}")
            x, z = PLACES[where] if isinstance(where, str) else where
            text = set_position(text, template, path, x, z)
        json.loads(text)  # still a document
        with open(file, "w") as f:
            f.write(text)


def block_end(lines, start):
    """The line closing the top-level object that opens just before `start`."""
    return next(i for i in range(start, len(lines)) if re.match(r"^    \},?$", lines[i]))


def main():
    with open(SCENE) as f:
        lines = f.read().split("\n")
    # Only the World object is ours: drop the old one, put the new one after the ground.
    for i, line in enumerate(lines):
        if line == '      "name": "World",':
            del lines[i - 1:block_end(lines, i) + 1]
            break
    ground = lines.index('      "name": "Ground",')
    end = block_end(lines, ground)
    if not lines[end].endswith(","):
        lines[end] += ","
    # Number lists on one line each, so the generated block stays readable.
    text = re.sub(r"\[\s+([-0-9.e,\s]+?)\s+\]",
                  lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]",
                  json.dumps(world(), indent=2)).split("\n")
    lines[end + 1:end + 1] = ["    " + t for t in text[:-1]] + ["    " + text[-1] + ","]
    out = "\n".join(lines)
    json.loads(out)  # still a document
    with open(SCENE, "w") as f:
        f.write(out)
    if "--no-levels" not in sys.argv:
        place_levels()


if __name__ == "__main__":
    main()
