#!/usr/bin/env python3
"""Writes the arena, fighter, weapon and pedestal templates of content/ from the tables below.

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


# Ragdoll bodies: bone, collider (capsule radius, height, axis) and the bone its joint hangs from.
RAGDOLL = [
    ("mixamorig:Hips", 0.16, 0.3, "X", None),
    ("mixamorig:Spine1", 0.17, 0.45, "Y", "mixamorig:Hips"),
    ("mixamorig:Head", 0.16, 0.32, "Y", "mixamorig:Spine1"),
    ("mixamorig:LeftArm", 0.07, 0.3, "X", "mixamorig:Spine1"),
    ("mixamorig:LeftForeArm", 0.06, 0.28, "X", "mixamorig:LeftArm"),
    ("mixamorig:RightArm", 0.07, 0.3, "X", "mixamorig:Spine1"),
    ("mixamorig:RightForeArm", 0.06, 0.28, "X", "mixamorig:RightArm"),
    ("mixamorig:LeftUpLeg", 0.09, 0.42, "Y", "mixamorig:Hips"),
    ("mixamorig:LeftLeg", 0.08, 0.42, "Y", "mixamorig:LeftUpLeg"),
    ("mixamorig:RightUpLeg", 0.09, 0.42, "Y", "mixamorig:Hips"),
    ("mixamorig:RightLeg", 0.08, 0.42, "Y", "mixamorig:RightUpLeg"),
]


def add_ragdoll(node):
    by_name = {}

    def walk(n):
        by_name[n["name"]] = n
        for c in n.get("children", []):
            walk(c)
    walk(node)
    for bone, radius, height, axis, parent in RAGDOLL:
        n = by_name[bone]
        n["id"] = bone.replace("mixamorig:", "rag")
        offset = [0, -height / 2, 0] if axis == "Y" and "Leg" in bone else [0, height / 2 - radius, 0]
        if axis == "X":
            offset = [(-1 if "Right" in bone else 1) * height / 2, 0, 0] if "Arm" in bone else [0, 0, 0]
        comps = [{"type": "Rigidbody", "fields": {"mass": 3, "isKinematic": True}},
                 {"type": "CapsuleCollider", "enabled": False,
                  "fields": {"radius": radius, "height": height, "direction": axis, "center": offset}}]
        if parent:
            comps.append({"type": "CharacterJoint", "fields": {
                "connectedBody": {"ref": parent.replace("mixamorig:", "rag")},
                "swing1Limit": 40, "swing2Limit": 40, "twistLimit": 20}})
        n["components"] = comps
    return node


def fighter():
    return {"kind": "Template", "root": {
        "name": "Fighter", "tag": "Player", "layer": "Player",
        "components": [
            {"type": "Character", "fields": {"crown": {"ref": "crown"}, "walkClip": {"asset": "Anims/Walk"},
                                             "legsClip": {"asset": "Anims/RunLegs"}}},
            {"type": "Animator", "fields": {"controller": {"asset": "Anims/Fighter"}}},
            {"type": "Rigidbody", "fields": {"mass": 70, "freezeRotationX": True, "freezeRotationZ": True}},
            {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}},
            {"type": "FootStep"},
            {"type": "NavMeshAgent", "enabled": False,
             "fields": {"speed": 1.575, "radius": 0.3, "height": 1.8, "stoppingDistance": 0.5}},
        ],
        "children": [
            {"name": "Body", "children": [add_ragdoll(skeleton())]},
            {"name": "Trigger", "components": [
                {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.45, "center": [0, 0.9, 0]}}]},
            {"name": "Crown", "id": "crown", "position": [0, 2.05, 0], "active": False},
            {"name": "Pseudo", "position": [0, 2.3, 0]},
            {"name": "FootStep", "active": False,
             "children": [{"name": "LeftPrint", "position": [0.1, 0, 0]},
                          {"name": "RightPrint", "position": [-0.1, 0, 0]}]},
            {"name": "GroundCheck", "position": [0, 0.1, 0]},
        ]}}


# Weapons: name, attack kind (the part of the attack clip's name after its 3-letter prefix)
WEAPONS = ["Spear", "Axe", "Hammer", "Bat", "Knife", "Swords", "Massue", "ChainSaw"]


def weapon(name):
    return {"kind": "Template", "root": {"name": name, "layer": "Weapon",
                                         "components": [{"type": "Weapon", "fields": {
                                             "animationClip": {"asset": "Anims/Att" + name}}}]}}


def socle(name):
    return {"kind": "Template", "root": {
        "name": "Socle" + name, "id": "socle",
        "components": [{"type": "WeaponSocle", "fields": {
            "timer": 6, "weaponLabel": name, "fxWeapon": {"ref": "fx"}, "weapon": {"ref": "weapon"}}}],
        "children": [
            {"name": "Base", "position": [0, 0.1, 0]},
            {"name": "Fx", "id": "fx", "position": [0, 0.2, 0]},
            {"template": "Weapons/" + name, "id": "weapon", "position": [0, 1.0, 0],
             "overrides": [{"path": "", "component": "Weapon", "fields": {"weaponSocle": {"ref": "socle"}}}]},
        ]}}


# Arena layouts: obstacles as (centre, size, yaw)
ARENAS = {
    "MapsLite/Map0": {"obstacles": [([3, 0.5, 1], [1.5, 1, 1.5], 0), ([-3, 0.5, -2], [1.2, 1, 2.4], 30)],
                      "water": "#1f8fd6"},
    "MapsLite/Map1": {"obstacles": [([0, 0.6, 0], [2, 1.2, 2], 45), ([4, 0.4, -4], [1, 0.8, 1], 0),
                                    ([-4, 0.4, 4], [1, 0.8, 1], 0)], "water": "#2aa6c9"},
    "NewMaps/Map0": {"obstacles": [([2.5, 0.5, 2.5], [1, 1, 1], 0), ([-2.5, 0.5, 2.5], [1, 1, 1], 0),
                                   ([2.5, 0.5, -2.5], [1, 1, 1], 0), ([-2.5, 0.5, -2.5], [1, 1, 1], 0)],
                     "water": "#6a4fd1"},
}


MAP_RADIUS = 9
GROUND_LAYER = 8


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
    obstacles = [{"name": "Obstacle%d" % i, "layer": "Ground", "position": c, "rotation": [0, yaw, 0],
                  "components": [{"type": "BoxCollider", "fields": {"size": s}}]}
                 for i, (c, s, yaw) in enumerate(layout["obstacles"])]
    floor_vertices, floor_indices = disc_mesh(MAP_RADIUS, 32)
    return {"kind": "Template", "root": {
        "name": "Arena",
        "components": [
            {"type": "Map", "fields": {"positions": {"ref": "wander"}, "weaponSpots": {"ref": "spots"},
                                       "waterColor": layout["water"]}},
            {"type": "NavMeshSurface", "fields": {"agentRadius": 0.3, "layerMask": 1 << GROUND_LAYER}},
        ],
        "children": [
            {"name": "Floor", "layer": "Ground",
             "components": [{"type": "MeshCollider", "fields": {"vertices": floor_vertices, "indices": floor_indices}}]},
            {"name": "Obstacles", "children": obstacles},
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
            {"name": "CamPos", "position": [0, 9, -8]},
        ]}}


# The named effect templates of the catalogue (simple placeholders until the effects have their looks).
EFFECTS = ["Explosion", "SmallExplosion", "KnockEffect", "Blood", "Bomb", "BoulderEffect", "Boulder",
           "Thunder", "Activate", "BreakArmor", "Block", "MiniMoy"]


def main():
    for name in EFFECTS:
        write("Effects/%s.json" % name, {"kind": "Template", "root": {"name": name}})
    write("Characters/Fighter.json", fighter())
    for name in WEAPONS:
        write("Weapons/%s.json" % name, weapon(name))
        write("Socles/Socle%s.json" % name, socle(name))
    for path, layout in ARENAS.items():
        write(path + ".json", arena(layout))


if __name__ == "__main__":
    main()
