#!/usr/bin/env python3
"""Writes the arena and fighter templates of content/ from the tables below.

The arenas share one layout grammar (a disc floor of radius 9 ringed by water, wander points, weapon
spots, six start points, a few obstacles), so they are generated rather than typed out. Run it from the
repository root after changing a table: python3 tools/content/make_arenas.py
The output is ordinary content (checked by brawl-isle --check-content) and is committed.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")


def write(path, doc):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def ring(count, radius, y=0.0, phase=0.0):
    return [[round(radius * math.sin(phase + 2 * math.pi * i / count), 3), y,
             round(radius * math.cos(phase + 2 * math.pi * i / count), 3)] for i in range(count)]


# The game camera. The rig (content/Scenes/Game.json, written by make_scene.py) follows the player's
# fighter with the camera CAMERA_DISTANCE metres behind it along the line of sight, pitched
# CAMERA_PITCH degrees down and facing -z. On the home screen the rig glides to each arena's "CamPos",
# CAMERA_POINT, chosen so that the camera then sits at HOME_VIEW and shows the whole island from the
# player's side.
CAMERA_PITCH = 52
CAMERA_DISTANCE = 10
CAMERA_OFFSET = [0, round(CAMERA_DISTANCE * math.sin(math.radians(CAMERA_PITCH)), 3),
                 round(CAMERA_DISTANCE * math.cos(math.radians(CAMERA_PITCH)), 3)]
HOME_VIEW = [0, 24, 19.5]
CAMERA_POINT = [round(h - o, 3) for h, o in zip(HOME_VIEW, CAMERA_OFFSET)]


# [name, mixamo bone, parent, local position]
BONES = [
    ("mixamorig:Hips", None, [0, 0.95, 0]),
    ("mixamorig:Spine", "mixamorig:Hips", [0, 0.1, 0]),
    ("mixamorig:Spine1", "mixamorig:Spine", [0, 0.12, 0]),
    ("mixamorig:Spine2", "mixamorig:Spine1", [0, 0.12, 0]),
    ("mixamorig:Neck", "mixamorig:Spine2", [0, 0.16, 0]),
    ("mixamorig:Head", "mixamorig:Neck", [0, 0.1, 0]),
    ("mixamorig:LeftShoulder", "mixamorig:Spine2", [0.08, 0.12, 0]),
    ("mixamorig:LeftArm", "mixamorig:LeftShoulder", [0.12, 0, 0]),
    ("mixamorig:LeftForeArm", "mixamorig:LeftArm", [0.26, 0, 0]),
    ("mixamorig:LeftHand", "mixamorig:LeftForeArm", [0.24, 0, 0]),
    ("mixamorig:RightShoulder", "mixamorig:Spine2", [-0.08, 0.12, 0]),
    ("mixamorig:RightArm", "mixamorig:RightShoulder", [-0.12, 0, 0]),
    ("mixamorig:RightForeArm", "mixamorig:RightArm", [-0.26, 0, 0]),
    ("mixamorig:RightHand", "mixamorig:RightForeArm", [-0.24, 0, 0]),
    ("mixamorig:LeftUpLeg", "mixamorig:Hips", [0.1, -0.05, 0]),
    ("mixamorig:LeftLeg", "mixamorig:LeftUpLeg", [0, -0.42, 0]),
    ("mixamorig:LeftFoot", "mixamorig:LeftLeg", [0, -0.4, 0]),
    ("mixamorig:RightUpLeg", "mixamorig:Hips", [-0.1, -0.05, 0]),
    ("mixamorig:RightLeg", "mixamorig:RightUpLeg", [0, -0.42, 0]),
    ("mixamorig:RightFoot", "mixamorig:RightLeg", [0, -0.4, 0]),
]


def skeleton():
    nodes = {name: {"name": name, "position": pos, "children": []} for name, _, pos in BONES}
    root = None
    for name, parent, _ in BONES:
        if parent is None:
            root = nodes[name]
        else:
            nodes[parent]["children"].append(nodes[name])
    for node in nodes.values():
        if not node["children"]:
            del node["children"]
    return root


# The ragdoll: eleven bodies on the mixamo bones, switched on at death (Character::EnableRagdoll).
# The bind pose (bones unrotated, arms straight out, legs straight down, facing +z) is where every
# joint is made, so it is the zero of every angle below; the animation clips bend the body from it.
# Each entry: bone, mass (kg), collider, joint (None for the root, the hips). Colliders are given in
# the bone's frame (metres, the Body child is at world size); each joint sits at its bone's origin
# unless it names an anchor, and ties the bone to the body of the bone named in it.
#
# Masses: 23 kg in human proportions (trunk about half, a leg 16 %, an arm 8 %), light enough for the
# death push of Character::KilledBy (30 N s on the chest, Spine2) to throw the body over: the chest
# starts at about 4 m/s and the whole body moves off at about 1.3 m/s. The arms are a little heavier
# than a person's so that no joint ties bodies more than 7 : 1 apart, which the solver keeps steady.
# An angular drag of 2 /s takes the spin out of limbs that hit the floor, so the body settles within
# a couple of seconds instead of rocking.
#
# Joints (degrees; see engine/physics/CharacterJoint.h for what swing and twist mean):
# - knees and elbows are hinges that bend one way only: a knee 0..140 (the foot goes back), an elbow
#   0..145 (the hand comes forward); 0 is straight, so neither bends backwards.
# - the hips, the spine and the neck twist about their bending axis (left-right, x), which the
#   uneven twist limits bend far forwards and little backwards: a hip 100 forwards, 25 backwards; the
#   spine 35 / 20; the neck 40 / 30. Their cone then holds the sideways tilt (swing 1, about the
#   forward axis: a leg 40 out or in, the spine 20, the head 25) and the turn about the vertical
#   (swing 2: a leg 30, the spine 25, the head 45).
# - the shoulders are cones about the arm's T-pose direction: 85 up or down (an arm hangs 72 down
#   at rest), 75 forwards or backwards; the twist is the roll about the arm, 80 either way.
# - the legs' colliders stop a leg crossing through the other; joined bodies never collide (the
#   joint holds them), so the shapes may overlap at the joints. No two unjoined shapes touch in the
#   bind pose, so nothing is pushed apart when the ragdoll wakes.
def capsule(radius, height, axis, centre):
    return {"type": "CapsuleCollider", "enabled": False,
            "fields": {"radius": radius, "height": height, "direction": axis, "center": centre}}


def cone(parent, axis, swing_axis, swing1, swing2, low, high, anchor=(0, 0, 0)):
    return {"type": "CharacterJoint", "fields": {
        "connectedBody": {"ref": parent}, "anchor": list(anchor), "axis": axis, "swingAxis": swing_axis,
        "swing1Limit": swing1, "swing2Limit": swing2, "lowTwistLimit": low, "highTwistLimit": high}}


def hinge(parent, axis, low, high):
    return {"type": "HingeJoint", "fields": {
        "connectedBody": {"ref": parent}, "axis": axis, "useLimits": True, "minAngle": low, "maxAngle": high}}


def side(bone):
    return -1 if "Right" in bone else 1


def ragdoll_table():
    table = [("Hips", 3.5, capsule(0.15, 0.34, "X", [0, 0, 0]), None),
             # The spine bends about the small of the back, 22 cm below the chest bone.
             ("Spine2", 7.0, capsule(0.17, 0.48, "Y", [0, 0, 0]),
              cone("ragHips", [1, 0, 0], [0, 0, 1], 20, 25, -20, 35, anchor=(0, -0.22, 0))),
             ("Head", 1.8, {"type": "SphereCollider", "enabled": False,
                            "fields": {"radius": 0.17, "center": [0, 0.13, 0]}},
              cone("ragSpine2", [1, 0, 0], [0, 0, 1], 25, 45, -30, 40))]
    for arm in ("LeftArm", "RightArm"):
        s = side(arm)
        fore = arm.replace("Arm", "ForeArm")
        table += [(arm, 1.0, capsule(0.07, 0.30, "X", [s * 0.13, 0, 0]),
                   cone("ragSpine2", [s, 0, 0], [0, 0, 1], 85, 75, -80, 80)),
                  (fore, 0.8, capsule(0.06, 0.30, "X", [s * 0.12, 0, 0]),
                   hinge("rag" + arm, [0, s, 0], 0, 145))]
    for leg in ("LeftUpLeg", "RightUpLeg"):
        shin = leg.replace("UpLeg", "Leg")
        table += [(leg, 2.2, capsule(0.085, 0.44, "Y", [0, -0.21, 0]),
                   cone("ragHips", [-1, 0, 0], [0, 0, 1], 40, 30, -25, 100)),
                  (shin, 1.5, capsule(0.075, 0.44, "Y", [0, -0.2, 0]), hinge("rag" + leg, [-1, 0, 0], 0, 140))]
    return table


RAGDOLL = ragdoll_table()
# The feet: a box on each foot bone, part of the shin's body, so that a body lying face down rests on
# its toes rather than sinking its feet into the floor.
FOOT_COLLIDER = {"type": "BoxCollider", "enabled": False, "fields": {"size": [0.12, 0.08, 0.22], "center": [0, -0.03, 0.05]}}


def add_ragdoll(node):
    by_name = {}

    def walk(n):
        by_name[n["name"]] = n
        for c in n.get("children", []):
            walk(c)
    walk(node)
    for bone, mass, collider, joint in RAGDOLL:
        n = by_name["mixamorig:" + bone]
        n["id"] = "rag" + bone
        comps = [{"type": "Rigidbody", "fields": {"mass": mass, "isKinematic": True, "angularDrag": 2}}, collider]
        if joint:
            comps.append(joint)
        n["components"] = comps
    for foot in ("mixamorig:LeftFoot", "mixamorig:RightFoot"):
        by_name[foot]["components"] = [FOOT_COLLIDER]
    return node


def renderer(shape, color, lit=True, **sizes):
    primitive = {"shape": shape, "flatShaded": True}
    primitive.update(sizes)
    return {"type": "MeshRenderer", "fields": {"primitive": primitive, "material": {"color": color, "lit": lit}}}


# Looks on the bones: bone -> (id, part offset, renderer); parts with an id take the fighter's colour.
BODY = {
    # The torso rides on the chest's ragdoll body; the pelvis under it fills the small of the back
    # when the dead body's spine bends.
    "mixamorig:Spine2": ("skinTorso", [0, 0, 0], renderer("Capsule", "#ffffff", radius=0.2, height=0.62)),
    "mixamorig:Hips": ("skinHips", [0, 0, 0], renderer("Capsule", "#ffffff", radius=0.17, height=0.4)),
    "mixamorig:Head": ("", [0, 0.13, 0], renderer("Sphere", "#ffd9b8", radius=0.19)),
    "mixamorig:LeftArm": ("skinLeftArm", [0.13, 0, 0], renderer("Capsule", "#ffffff", radius=0.075, height=0.32)),
    "mixamorig:RightArm": ("skinRightArm", [-0.13, 0, 0], renderer("Capsule", "#ffffff", radius=0.075, height=0.32)),
    "mixamorig:LeftForeArm": ("", [0.12, 0, 0], renderer("Capsule", "#ffd9b8", radius=0.065, height=0.3)),
    "mixamorig:RightForeArm": ("", [-0.12, 0, 0], renderer("Capsule", "#ffd9b8", radius=0.065, height=0.3)),
    "mixamorig:LeftUpLeg": ("skinLeftLeg", [0, -0.21, 0], renderer("Capsule", "#ffffff", radius=0.09, height=0.46)),
    "mixamorig:RightUpLeg": ("skinRightLeg", [0, -0.21, 0], renderer("Capsule", "#ffffff", radius=0.09, height=0.46)),
    "mixamorig:LeftLeg": ("", [0, -0.2, 0], renderer("Capsule", "#3b3f58", radius=0.08, height=0.44)),
    "mixamorig:RightLeg": ("", [0, -0.2, 0], renderer("Capsule", "#3b3f58", radius=0.08, height=0.44)),
    "mixamorig:LeftFoot": ("", [0, -0.03, 0.05], renderer("Box", "#2b2d42", size=[0.14, 0.08, 0.24])),
    "mixamorig:RightFoot": ("", [0, -0.03, 0.05], renderer("Box", "#2b2d42", size=[0.14, 0.08, 0.24])),
}
# Parts laid across their bone: the arms along x, the pelvis from hip to hip.
LOOK_TILT = {"mixamorig:Hips": [0, 0, 90], "mixamorig:LeftArm": [0, 0, 90], "mixamorig:RightArm": [0, 0, -90],
            "mixamorig:LeftForeArm": [0, 0, 90], "mixamorig:RightForeArm": [0, 0, -90]}


def add_grips(node):
    """The hands' "weaponPos" holders, 8 cm past the wrist: the held weapon copies go under them."""
    def walk(n):
        if n["name"] in ("mixamorig:LeftHand", "mixamorig:RightHand"):
            n.setdefault("children", []).append({"name": "weaponPos", "position": [side(n["name"]) * 0.08, 0, 0]})
        for c in n.get("children", []):
            walk(c)
    walk(node)
    return node


def add_looks(node):
    def walk(n):
        if n["name"] in BODY:
            part_id, offset, look = BODY[n["name"]]
            part = {"name": "Look", "position": offset, "components": [look]}
            if n["name"] in LOOK_TILT:
                part["rotation"] = LOOK_TILT[n["name"]]
            if part_id:
                part["id"] = part_id
            n.setdefault("children", []).append(part)
        for c in n.get("children", []):
            walk(c)
    walk(node)
    return node


SKIN_IDS = [v[0] for v in BODY.values() if v[0]]


# The fighter's root has the uniform scale FIGHTER_SCALE, a fighter's normal size (the giant bonus
# multiplies it and puts it back); the model and every other child are authored at world size and
# sit under a child of scale 1 / FIGHTER_SCALE, and the root's own collider is given in root units,
# so the fighter is 1.8 m tall in the world. Its body (content/Characters/README.md has the numbers):
# 1200 kg, no drag, a capsule of radius 0.3 m and height 1.8 m, so that Character::JUMP_FORCE
# (200000 N) for one 0.02 s physics step is a hop of about half a metre.
FIGHTER_SCALE = 0.25
FIGHTER_MASS = 1200
def tidy(x):
    """A number as JSON shows it best: 4 rather than 4.0."""
    x = round(x, 6)
    return int(x) if x == int(x) else x


INVERSE = tidy(1 / FIGHTER_SCALE)


def at_world_size(position):
    return [tidy(v * INVERSE) for v in position]


def fighter():
    unscaled = [INVERSE] * 3
    return {"kind": "Template", "root": {
        "name": "Fighter", "tag": "Player", "layer": "Player", "scale": [FIGHTER_SCALE] * 3,
        "components": [
            {"type": "Character", "fields": {"crown": {"ref": "crown"}, "walkClip": {"asset": "Anims/Walk"},
                                             "legsClip": {"asset": "Anims/RunLegs"}, "pseudo": {"ref": "pseudo"},
                                             "bodyParts": [{"ref": i} for i in SKIN_IDS],
                                             "ragdoll": {"ref": "ragHips"}, "groundCheck": {"ref": "groundCheck"},
                                             "fxJumpImpact": {"asset": "Effects/JumpImpact"}}},
            {"type": "ClimbBehaviour"},
            {"type": "BonusBehaviour"},
            {"type": "Animator", "fields": {"controller": {"asset": "Anims/Fighter"}}},
            # Beside the Animator, so that the attack clips' strike event reaches the fighter.
            {"type": "WeaponEvents"},
            {"type": "Rigidbody", "fields": {"mass": FIGHTER_MASS, "drag": 0, "freezeRotationX": True,
                                             "freezeRotationZ": True}},
            {"type": "CapsuleCollider", "fields": {"radius": tidy(0.3 * INVERSE), "height": tidy(1.8 * INVERSE),
                                                   "center": at_world_size([0, 0.9, 0])}},
            {"type": "FootStep"},
            {"type": "NavMeshAgent", "enabled": False,
             "fields": {"speed": 1.575, "radius": 0.3, "height": 1.8, "stoppingDistance": 0.5}},
        ],
        "children": [
            {"name": "Body", "scale": unscaled, "children": [add_looks(add_grips(add_ragdoll(skeleton())))]},
            {"name": "Shadow", "scale": unscaled,
             "components": [{"type": "BlobShadow", "fields": {"radius": 0.42, "opacity": 0.5}}]},
            {"name": "Trigger", "layer": "Player", "scale": unscaled, "components": [
                {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.45, "center": [0, 0.9, 0]}}]},
            {"name": "Crown", "id": "crown", "position": at_world_size([0, 2.0, 0]), "active": False,
             "scale": unscaled,
             "components": [renderer("Cylinder", "#ffc83d", radius=0.17, height=0.14, segments=8)],
             "children": [{"name": "Spike%d" % i, "position": p,
                           "components": [renderer("Cone", "#ffc83d", radius=0.06, height=0.16, segments=6)]}
                          for i, p in enumerate(ring(5, 0.13, y=0.14))]},
            {"name": "Pseudo", "id": "pseudo", "position": at_world_size([0, 2.45, 0]), "scale": unscaled,
             "components": [{"type": "Pseudo", "fields": {"pseudo": {"ref": "pseudoText"}}}],
             "children": [{"name": "Text", "id": "pseudoText", "components": [
                 {"type": "TextMesh", "fields": {"text": "", "size": 0.5, "color": "#ffffff", "outlineWidth": 0.12,
                                                 "outlineColor": "#1d2340", "billboard": True}}]}]},
            {"name": "FootStep", "active": False, "scale": unscaled,
             "children": [{"name": "LeftPrint", "position": [0.1, 0, 0],
                           "components": [renderer("Disc", "#00000040", lit=False, radius=0.07, segments=10)]},
                          {"name": "RightPrint", "position": [-0.1, 0, 0],
                           "components": [renderer("Disc", "#00000040", lit=False, radius=0.07, segments=10)]}]},
            # The floor probe starts 0.4 m above the feet: its 0.45 m ray finds the ground once the
            # feet are within 5 cm of it.
            {"name": "GroundCheck", "id": "groundCheck", "position": at_world_size([0, 0.4, 0])},
        ]}}


def jump_impact():
    """The dust of a landing. The fighter turns it 90 degrees about x; the cone opens upwards then."""
    return {"kind": "Template", "root": {"name": "JumpImpact", "children": [
        {"name": "Dust", "rotation": [180, 0, 0], "components": [{"type": "ParticleSystem", "fields": {
            "duration": 0.2, "looping": False, "startLifetime": [0.35, 0.6], "startSpeed": [0.6, 1.4],
            "startSize": [0.18, 0.34], "startColor": "#f3e6c8", "gravityModifier": 0.15,
            "simulationSpace": "World", "maxParticles": 16,
            "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 12}]},
            "shape": {"shape": "Cone", "angle": 80, "radius": 0.25},
            "colorOverLifetime": {"enabled": True, "start": "#ffffffd0", "end": "#ffffff00"},
            "sizeOverLifetime": {"enabled": True, "start": 0.7, "end": 1.5},
            "renderer": {"shape": "SoftDisc"}}}]}]}}


# Arena layouts: obstacles as (centre, size, yaw), the indices of the obstacles fighters can climb,
# and the climbing blocks: tagged "Climbable", 1.6 m high with a flat top to stand on, whose edges
# are ledges to hop off.
ARENAS = {
    "MapsLite/Map0": {"obstacles": [([3, 0.5, 1], [1.5, 1, 1.5], 0), ([-3, 0.5, -2], [1.2, 1, 2.4], 30)],
                      "climbBlocks": [([0, 0.8, -2.2], [2, 1.6, 1.2])], "water": "#1f8fd6"},
    "MapsLite/Map1": {"obstacles": [([0, 0.6, 0], [2, 1.2, 2], 45), ([4, 0.4, -4], [1, 0.8, 1], 0),
                                    ([-4, 0.4, 4], [1, 0.8, 1], 0)], "climbable": [0],
                      "climbBlocks": [([0, 0.8, -4.5], [2, 1.6, 1.2])], "water": "#2aa6c9"},
    "NewMaps/Map0": {"obstacles": [([2.5, 0.5, 2.5], [1, 1, 1], 0), ([-2.5, 0.5, 2.5], [1, 1, 1], 0),
                                   ([2.5, 0.5, -2.5], [1, 1, 1], 0), ([-2.5, 0.5, -2.5], [1, 1, 1], 0)],
                     "climbBlocks": [([0, 0.8, -4.5], [2.4, 1.6, 1.2])], "water": "#6a4fd1"},
}


MAP_RADIUS = 9
GROUND_LAYER = 8
# The sea trigger's top, below the floor at 0 so that fighters on the island never touch it, and its
# depth [metres].
SEA_TOP = -0.5
SEA_DEPTH = 4.5


def disc_mesh(radius, segments):
    """The arena floor for physics and navigation: a flat disc at y = 0, wound to face up."""
    vertices = [[0, 0, 0]] + [[round(radius * math.sin(2 * math.pi * i / segments), 4), 0,
                               round(radius * math.cos(2 * math.pi * i / segments), 4)] for i in range(segments)]
    indices = []
    for i in range(segments):
        indices += [0, 1 + i, 1 + (i + 1) % segments]
    return vertices, indices


def arena(layout):
    starts = ring(6, 6.0)
    spots = ring(4, 4.0, phase=math.pi / 4)
    wander = ring(8, 5.5, phase=math.pi / 8) + [[0, 0, 0]]
    crate = ["#ef8354", "#4f5d75", "#f4a259", "#5b8e7d"]
    obstacles = [{"name": "Obstacle%d" % i, "layer": "Ground", "position": c, "rotation": [0, yaw, 0],
                  "components": [{"type": "BoxCollider", "fields": {"size": s}},
                                 renderer("Box", crate[i % len(crate)], size=s)]}
                 for i, (c, s, yaw) in enumerate(layout["obstacles"])]
    for i in layout.get("climbable", []):
        obstacles[i]["tag"] = "Climbable"
    obstacles += [{"name": "ClimbBlock", "tag": "Climbable", "layer": "Ground", "position": c,
                   "components": [{"type": "BoxCollider", "fields": {"size": s}}, renderer("Box", "#b8a48c", size=s)]}
                  for c, s in layout.get("climbBlocks", [])]
    trees = [{"name": "Tree%d" % i, "position": p, "children": [
        {"name": "Trunk", "position": [0, 0.3, 0], "components": [renderer("Cylinder", "#8d5524", radius=0.1, height=0.6, segments=6)]},
        {"name": "Leaves", "position": [0, 1.05, 0], "components": [renderer("Cone", "#2d6a4f", radius=0.55, height=1.3, segments=7)]}]}
        for i, p in enumerate(ring(5, 8.3, phase=0.4))]
    floor_vertices, floor_indices = disc_mesh(MAP_RADIUS, 32)
    return {"kind": "Template", "root": {
        "name": "Arena",
        "components": [
            {"type": "Map", "fields": {"positions": {"ref": "wander"}, "weaponSpots": {"ref": "spots"},
                                       "waterColor": layout["water"]}},
            {"type": "NavMeshSurface", "fields": {"buildSettings": {"agentRadius": 0.3}, "layerMask": 1 << GROUND_LAYER}},
        ],
        "children": [
            {"name": "Floor", "layer": "Ground",
             "components": [{"type": "MeshCollider", "fields": {"vertices": floor_vertices, "indices": floor_indices}}],
             "children": [
                 {"name": "Sand", "position": [0, -0.35, 0],
                  "components": [renderer("Cylinder", "#f2d49b", radius=9.3, height=0.7, segments=40)]},
                 {"name": "Grass", "position": [0, -0.02, 0],
                  "components": [renderer("Cylinder", layout.get("grass", "#7ac74f"), radius=8.6, height=0.06, segments=40)]}]},
            {"name": "Trees", "children": trees},
            {"name": "Obstacles", "children": obstacles},
            # The sea: everything below SEA_TOP, all round the island and under it, sends a fighter
            # back to its start point (a trigger tagged "Water").
            {"name": "Sea", "tag": "Water", "layer": "Water", "position": [0, SEA_TOP - SEA_DEPTH / 2, 0],
             "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [200, SEA_DEPTH, 200]}}]},
            {"name": "Positions", "id": "wander",
             "children": [{"name": "P%d" % i, "position": p} for i, p in enumerate(wander)]},
            {"name": "WeaponSpots", "id": "spots",
             "children": [{"name": "Spot%d" % i, "position": p} for i, p in enumerate(spots)]},
            {"name": "CharacterGeneration",
             "components": [{"type": "CharacterGeneration", "fields": {
                 "character": {"asset": "Characters/Fighter"}, "startPoints": {"ref": "starts"},
                 "colors": ["#ff5a5f", "#3ec1d3", "#ffcf3f", "#8ac926", "#b983ff", "#ff924c"]}}],
             "children": [{"name": "StartPoints", "id": "starts",
                           "children": [{"name": "Start%d" % i, "position": p} for i, p in enumerate(starts)]}]},
            {"name": "CamPos", "position": CAMERA_POINT},
        ]}}


# Placeholder effect templates of the catalogue (no look yet). The combat effects (Blood, KnockEffect,
# BreakArmor, Activate, Block, SmallExplosion, Win), the weapons and their pedestals are authored in
# content/ itself (content/Weapons/README.md); the hazards' effects are make_hazards.py's.
EFFECTS = ["MiniMoy"]


def main():
    for name in EFFECTS:
        write("Effects/%s.json" % name, {"kind": "Template", "root": {"name": name}})
    write("Effects/JumpImpact.json", jump_impact())
    write("Characters/Fighter.json", fighter())
    for path, layout in ARENAS.items():
        write(path + ".json", arena(layout))


if __name__ == "__main__":
    main()
