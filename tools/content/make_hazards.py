#!/usr/bin/env python3
"""Writes the hazards' content: the effect templates Boulder, BoulderEffect, Thunder, Bomb and
Explosion, the bouncer pad's animator controller and clip (Anims/Bouncer, Anims/Bounce), the hazard objects of the event arena NewMaps/Map0 (boulders, thunder, the cannon), and
the trap arenas NewMaps/Map1 (fire vents, bouncer pads, switched scenery) and NewMaps/Map2 (a train,
fire vents, a bouncer pad, switched scenery).

The trap arenas start from NewMaps/Map0 as make_arenas.py writes it (floor, water colour, wander points,
weapon spots, start points), so run make_arenas.py first and this after it:
    python3 tools/content/make_arenas.py && python3 tools/content/make_hazards.py
Re-running is safe: the "Hazards" object of Map0 is replaced, not added twice.

Fairness rules of the layouts: no hazard sits on a start point or a weapon spot; fire vents and pads
are at least 1.5 m from both; the train's track keeps 2 m clear of every start point, and the train leaves 4 s into play; boulders roll
down the middle lane, between the obstacles, from the far rim to the sea.
"""
import copy
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")


def load(path):
    with open(os.path.join(ROOT, path)) as f:
        return json.load(f)


def write(path, doc):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def mesh(shape, color, lit=True, **size):
    prim = {"shape": shape, "flatShaded": True}
    prim.update(size)
    return {"type": "MeshRenderer", "fields": {"primitive": prim, "material": {"color": color, "lit": lit}}}


def burst(count, lifetime, speed, size, color, **extra):
    fields = {"looping": False, "duration": 0.2, "simulationSpace": "World",
              "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": count}]},
              "startLifetime": lifetime, "startSpeed": speed, "startSize": size, "startColor": color,
              "maxParticles": count + 4}
    fields.update(extra)
    return {"type": "ParticleSystem", "fields": fields}


# [SECTION] Effect templates

def boulder():
    return {"kind": "Template", "root": {"name": "Boulder", "components": [
        {"type": "Rigidbody", "fields": {"mass": 40, "angularDrag": 0.5}},
        {"type": "SphereCollider", "fields": {"radius": 0.45}},
        {"type": "Boulder"}],
        "children": [
            {"name": "Stone", "components": [mesh("Sphere", "#8a817c", radius=0.45, segments=7, rings=5)]},
            {"name": "Moss", "position": [0.18, 0.3, 0.1], "components": [
                mesh("Sphere", "#6b705c", radius=0.2, segments=5, rings=3)]},
            {"name": "Dust", "components": [{"type": "ParticleSystem", "fields": {
                "looping": True, "duration": 1, "simulationSpace": "World",
                "emission": {"rateOverTime": 10}, "startLifetime": [0.4, 0.7], "startSpeed": [0.2, 0.5],
                "startSize": [0.15, 0.3], "startColor": "#c9b99a99", "maxParticles": 12,
                "shape": {"shape": "Hemisphere", "radius": 0.4},
                "colorOverLifetime": {"enabled": True, "start": "#ffffffaa", "end": "#ffffff00"},
                "renderer": {"blend": "Alpha", "shape": "SoftDisc"}}}]}]}}


def lifetime(seconds):
    """The copy destroys itself after `seconds` of game clock (its particles are all gone by then)."""
    return {"type": "EffectLifetime", "fields": {"lifetime": seconds}}


def boulder_effect():
    # The longest particle (the dust) lives 1.3 s.
    return {"kind": "Template", "root": {"name": "BoulderEffect", "components": [lifetime(1.5)], "children": [
        {"name": "Chunks", "components": [burst(18, [0.5, 0.9], [2.5, 5], [0.12, 0.25], "#8a817c",
                                                gravityModifier=1.5, shape={"shape": "Sphere", "radius": 0.3},
                                                renderer={"blend": "Alpha", "shape": "Square"})]},
        {"name": "Dust", "components": [burst(12, [0.8, 1.3], [0.5, 1.5], [0.5, 0.9], "#d6ccc2",
                                              shape={"shape": "Hemisphere", "radius": 0.4},
                                              colorOverLifetime={"enabled": True, "start": "#ffffffcc",
                                                                 "end": "#ffffff00"},
                                              sizeOverLifetime={"enabled": True, "start": 0.6, "end": 1.6},
                                              renderer={"blend": "Alpha", "shape": "SoftDisc"})]}]}}


def thunder():
    # The strike appears 10 m up, where the warning light was. Its bolt is a column of bright sparks
    # that falls fast (gravity x4) onto whatever stands below; the sparks stop on the ground and on
    # fighters ("Ground" and "Player" layers), and tell the Thunder component whom they touched.
    return {"kind": "Template", "root": {"name": "Thunder", "components": [
        {"type": "ParticleSystem", "fields": {
            "looping": False, "duration": 0.35, "simulationSpace": "World", "playOnAwake": True,
            "emission": {"rateOverTime": 260}, "startLifetime": 1.4, "startSpeed": [0, 1.5],
            "startSize": [0.12, 0.3], "startColor": {"min": "#fff6a8", "max": "#9be7ff"},
            "gravityModifier": 4, "maxParticles": 120, "shape": {"shape": "Sphere", "radius": 0.45},
            "collision": {"enabled": True, "collidesWith": 768, "bounce": 0.1, "lifetimeLoss": 0.6,
                          "sendCollisionMessages": True},
            "colorOverLifetime": {"enabled": True, "start": "#ffffff", "end": "#7fd8ff00"},
            "renderer": {"blend": "Additive"}}},
        {"type": "Thunder"}],
        "children": [
            {"name": "Flash", "components": [burst(1, 0.25, 0, 3.5, "#e8f7ff", shape={"enabled": False},
                                                   colorOverLifetime={"enabled": True, "start": "#ffffff",
                                                                      "end": "#ffffff00"},
                                                   renderer={"blend": "Additive"})]},
            {"name": "GroundFlash", "position": [0, -9.8, 0], "components": [
                burst(14, [0.3, 0.6], [2, 4], [0.08, 0.16], "#fff6a8", startDelay=0.7, gravityModifier=1,
                      shape={"shape": "Hemisphere", "radius": 0.3}, renderer={"blend": "Additive", "shape": "Square"})]}]}}


def bomb():
    # The shell is drawn at half scale so that the pulse (0.65 then 0.35) first swells, then shrinks it.
    # The blast only deactivates the bomb, which would stay under the trash for the rest of the game:
    # the lifetime clears it away, well after it has gone off (4.5 s of flight, under a second of fall,
    # 0.15 s of pulse). It also clears a bomb that never meets the ground.
    return {"kind": "Template", "root": {"name": "Bomb", "components": [
        lifetime(8),
        {"type": "Rigidbody", "fields": {"mass": 5, "isKinematic": True}},
        {"type": "SphereCollider", "fields": {"radius": 0.3}},
        {"type": "BombTrap", "fields": {"colorRed": "#ff2b1c"}}],
        "children": [
            {"name": "Shell", "scale": [0.5, 0.5, 0.5], "children": [
                {"name": "Ball", "components": [mesh("Sphere", "#2b2d42", radius=0.6, segments=10, rings=7)]},
                {"name": "Cap", "position": [0, 0.6, 0], "components": [
                    mesh("Cylinder", "#8d99ae", radius=0.18, height=0.2, segments=8)]}]},
            {"name": "Fuse", "components": [{"type": "SphereCollider", "fields": {"radius": 0.36, "isTrigger": True}}]},
            {"name": "Sparkle", "position": [0, 0.4, 0], "components": [{"type": "ParticleSystem", "fields": {
                "looping": True, "duration": 1, "simulationSpace": "World", "emission": {"rateOverTime": 25},
                "startLifetime": [0.2, 0.4], "startSpeed": [0.5, 1.5], "startSize": [0.04, 0.09],
                "startColor": "#ffd23f", "maxParticles": 16, "shape": {"shape": "Sphere", "radius": 0.05},
                "renderer": {"blend": "Additive", "shape": "Square"}}}]}]}}


def explosion():
    # The longest particle (the smoke) lives 1.9 s.
    return {"kind": "Template", "root": {"name": "Explosion", "components": [lifetime(2.2)], "children": [
        {"name": "Fire", "components": [burst(60, [0.4, 0.8], [2, 6], [0.6, 1.1], {"min": "#ffe066", "max": "#ff6b1f"},
                                              shape={"shape": "Sphere", "radius": 0.5},
                                              colorOverLifetime={"enabled": True, "start": "#ffffff", "end": "#ff2a0000"},
                                              sizeOverLifetime={"enabled": True, "start": 0.7, "end": 1.6},
                                              renderer={"blend": "Additive"})]},
        {"name": "Smoke", "components": [burst(24, [1.2, 1.9], [0.6, 1.8], [0.9, 1.4], {"min": "#4a4e57", "max": "#8b8f96"},
                                               gravityModifier=-0.1, shape={"shape": "Hemisphere", "radius": 0.8},
                                               colorOverLifetime={"enabled": True, "start": "#ffffffcc", "end": "#ffffff00"},
                                               sizeOverLifetime={"enabled": True, "start": 0.6, "end": 2.2},
                                               renderer={"blend": "Alpha", "shape": "SoftDisc"})]},
        {"name": "Ring", "components": [burst(36, 0.45, 7, 0.35, "#fff1c1", shape={"shape": "Hemisphere", "radius": 0.2},
                                              colorOverLifetime={"enabled": True, "start": "#ffffff", "end": "#ffb34700"},
                                              renderer={"blend": "Additive", "shape": "Square"})]},
        {"name": "Flash", "components": [burst(1, 0.2, 0, 6, "#fff6d5", shape={"enabled": False},
                                               colorOverLifetime={"enabled": True, "start": "#ffffff", "end": "#ffffff00"},
                                               renderer={"blend": "Additive"})]}]}}


# [SECTION] Hazard objects placed in arenas

def spot_light(name, color):
    return {"name": name, "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [
        {"type": "Light", "id": name, "enabled": False,
         "fields": {"type": "Spot", "color": color, "intensity": 0, "spotAngle": 1, "range": 14, "softness": 0.4}}]}


def boulder_generator(position):
    return {"name": "BoulderGenerator", "position": position, "components": [{"type": "BoulderGenerator"}],
            "children": [{"name": "Chute", "position": [0, -0.6, -0.6], "components": [
                mesh("Box", "#6c584c", size=[1.8, 0.3, 1.2])]},
                {"name": "RockPile", "position": [0.9, -0.4, -0.9], "components": [
                    mesh("Sphere", "#8a817c", radius=0.5, segments=6, rings=4)]}]}


def thunder_generator():
    return {"name": "ThunderGenerator", "components": [
        {"type": "ThunderGenerator", "fields": {"target": {"ref": "ThunderTarget"}}}],
        "children": [spot_light("ThunderTarget", "#bfe9ff")]}


def cannon(position, heading):
    return {"name": "Canon", "position": position, "components": [
        {"type": "Canon", "fields": {"target": {"ref": "CanonTarget"}}}],
        "children": [
            {"name": "Base", "position": [0, -0.9, 0], "rotation": [0, heading, 0], "components": [
                {"type": "BoxCollider", "fields": {"size": [1.2, 0.8, 1.2]}}, mesh("Box", "#5e503f", size=[1.2, 0.8, 1.2])]},
            {"name": "Barrel", "position": [0, -0.1, 0], "rotation": [-35, heading, 0], "children": [
                {"name": "Tube", "position": [0, 0, 0.35], "rotation": [90, 0, 0],
                 "components": [mesh("Cylinder", "#22223b", radius=0.28, height=1.3, segments=10)]}]},
            spot_light("CanonTarget", "#ff8c61")]}


def fire_vent(name, position):
    return {"name": name, "position": position, "components": [
        {"type": "BoxCollider", "enabled": False, "fields": {"size": [1.4, 1.6, 1.4], "center": [0, 0.8, 0],
                                                             "isTrigger": True}},
        {"type": "ParticleSystem", "fields": {
            "looping": False, "duration": 3, "playOnAwake": False, "simulationSpace": "World",
            "emission": {"rateOverTime": 90}, "startLifetime": [0.5, 0.8], "startSpeed": [0.2, 0.7],
            "startSize": [0.3, 0.6], "startColor": {"min": "#ffd166", "max": "#ef476f"}, "maxParticles": 90,
            "gravityModifier": -0.7, "shape": {"shape": "Sphere", "radius": 0.55},
            "colorOverLifetime": {"enabled": True, "start": "#ffffff", "end": "#ff3d0000"},
            "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0.3},
            "renderer": {"blend": "Additive"}}},
        {"type": "FireEvent"}],
        "children": [
            {"name": "Grate", "position": [0, 0.03, 0], "components": [mesh("Box", "#3d405b", size=[1.4, 0.06, 1.4])]},
            {"name": "Embers", "position": [0, 0.07, 0], "components": [
                mesh("Box", "#e76f51", lit=False, size=[1.0, 0.02, 1.0])]},
        ]}


# The pad's spring: a base disc, three coil rings and the top plate, stacked. At rest the rings lie
# close together under the plate; the "Bounce" clip squashes the stack, springs it up past its rest
# height as the fighter leaves, and lets it settle with a wobble.
PAD_REST = {"Coil0": 0.08, "Coil1": 0.11, "Coil2": 0.14, "Top": 0.18}


def bouncer_controller():
    # "Bounce" restarts the clip from any state, itself included, so every fighter gets the full spring.
    return {"kind": "AnimatorController",
            "parameters": [{"name": "Bounce", "type": "trigger"}],
            "layers": [{"name": "Base", "defaultState": "Rest",
                        "states": [{"name": "Rest"}, {"name": "Bounce", "clip": "Anims/Bounce"}],
                        "transitions": [
                            {"from": "*", "to": "Bounce", "conditions": [{"parameter": "Bounce"}],
                             "canTransitionToSelf": True},
                            {"from": "Bounce", "to": "Rest", "exitTime": 1}]}]}


def bounce_clip():
    # Height of each part above the pad, as a fraction of the spring's travel: squashed (0.06 s),
    # thrown up past rest (0.16 s), back under (0.28 s), a small rebound, then rest (0.5 s).
    times = [0, 0.06, 0.16, 0.28, 0.38, 0.5]
    stretch = [1, 0.35, 2.6, 0.75, 1.15, 1]
    tracks = [{"bone": bone, "positions": [{"time": t, "value": [0, round(rest * k, 4), 0]}
                                           for t, k in zip(times, stretch)]}
              for bone, rest in PAD_REST.items()]
    tilt = [0, 0, -7, 5, -2, 0]  # the plate wobbles as it springs
    tracks[-1]["rotations"] = [{"time": t, "value": [a, 0, 0]} for t, a in zip(times, tilt)]
    return {"kind": "AnimationClip", "name": "Bounce", "length": times[-1], "loop": False, "tracks": tracks}


def bouncer(name, position, spot_name, spot_position, color):
    coils = [{"name": c, "position": [0, PAD_REST[c], 0], "components": [
        mesh("Cylinder", "#adb5bd", radius=0.5 - 0.04 * i, height=0.025, segments=12)]}
        for i, c in enumerate(("Coil0", "Coil1", "Coil2"))]
    return [
        {"name": name, "position": position, "components": [
            {"type": "BoxCollider", "fields": {"size": [1.3, 0.4, 1.3], "center": [0, 0.2, 0], "isTrigger": True}},
            {"type": "Animator", "fields": {"controller": {"asset": "Anims/Bouncer"}}},
            {"type": "Bouncer", "fields": {"strength": 3, "spot": {"ref": spot_name}}}],
            "children": [
                {"name": "Base", "position": [0, 0.03, 0], "components": [
                    mesh("Cylinder", "#6c757d", radius=0.7, height=0.06, segments=12)]}] + coils + [
                {"name": "Top", "position": [0, PAD_REST["Top"], 0], "components": [
                    mesh("Cylinder", color, radius=0.62, height=0.08, segments=12)]},
                {"name": "Puff", "position": [0, 0.2, 0], "components": [
                    burst(16, [0.3, 0.5], [1.5, 3], [0.1, 0.2], "#ffffff", playOnAwake=False,
                          shape={"shape": "Hemisphere", "radius": 0.5}, renderer={"blend": "Additive"})]}]},
        {"name": spot_name, "id": spot_name, "position": spot_position, "children": [
            {"name": "Mark", "position": [0, 0.04, 0], "components": [
                mesh("Cylinder", color, lit=False, radius=0.45, height=0.02, segments=12)]}]}]


def switched_scenery(name, objects):
    """An ActivateOther that switches `objects` (placed inactive) on when play starts."""
    refs = [{"ref": o["id"]} for o in objects]
    return [{"name": name, "components": [{"type": "ActivateOther", "fields": {"toActivate": refs}}]}] + objects


def banner(name, position, color):
    return {"name": name, "id": name, "active": False, "position": position, "children": [
        {"name": "Pole", "position": [0, 0.9, 0], "components": [mesh("Cylinder", "#f8f9fa", radius=0.05, height=1.8)]},
        {"name": "Flag", "position": [0.3, 1.55, 0], "components": [mesh("Box", color, size=[0.6, 0.4, 0.04])]},
        {"name": "Glow", "position": [0, 1.85, 0], "components": [{"type": "ParticleSystem", "fields": {
            "looping": True, "duration": 1, "simulationSpace": "World", "emission": {"rateOverTime": 6},
            "startLifetime": [0.6, 1], "startSpeed": [0.2, 0.5], "startSize": [0.08, 0.14], "startColor": color,
            "maxParticles": 8, "shape": {"shape": "Sphere", "radius": 0.1}, "renderer": {"blend": "Additive"}}}]}]}


# The train leaves its far end this long after play starts [s], once the fighters' first dash for the
# weapons has crossed the track, and waits this long at each end [s], out in the sea, between passes.
TRAIN_START_DELAY = 4
TRAIN_PAUSE = 2


def train(track):
    cars = []
    for i in range(3):
        cars.append({"name": "Car%d" % i, "position": [0, 0, -1.6 * i], "children": [
            {"name": "Body", "position": [0, 0.25, 0], "components": [
                mesh("Box", "#d62828" if i == 0 else "#f77f00", size=[1.1, 0.9, 1.4])]},
            {"name": "Roof", "position": [0, 0.75, 0], "components": [mesh("Box", "#003049", size=[1.2, 0.1, 1.5])]}]})
    cars[0]["children"].append({"name": "Smoke", "position": [0, 1.0, 0.4], "components": [{"type": "ParticleSystem", "fields": {
        "looping": True, "duration": 1, "simulationSpace": "World", "emission": {"rateOverTime": 12},
        "startLifetime": [0.8, 1.2], "startSpeed": [0.6, 1.0], "startSize": [0.3, 0.5], "startColor": "#e9ecef",
        "gravityModifier": -0.1, "maxParticles": 16, "shape": {"shape": "Cone", "angle": 10, "radius": 0.1},
        "colorOverLifetime": {"enabled": True, "start": "#ffffffcc", "end": "#ffffff00"},
        "renderer": {"blend": "Alpha", "shape": "SoftDisc"}}}]})
    length = 1.6 * 3
    return [
        {"name": "Train", "position": track[0], "components": [
            {"type": "Rigidbody", "fields": {"mass": 2000, "isKinematic": True}},
            {"type": "BoxCollider", "fields": {"size": [1.2, 1.2, length], "center": [0, 0.3, -length / 2 + 0.7]}},
            {"type": "TrainPath", "fields": {"path": {"ref": "TrainTrack"}, "speed": 3.5, "loop": False,
                                              "startDelay": TRAIN_START_DELAY, "pauseAtEnds": TRAIN_PAUSE}},
            {"type": "Train"}], "children": cars},
        {"name": "TrainTrack", "id": "TrainTrack",
         "children": [{"name": "W%d" % i, "position": p} for i, p in enumerate(track)]},
        {"name": "Rails", "children": [
            {"name": "Rail%d" % s, "position": [(track[0][0] + track[-1][0]) / 2 + s * 0.4, 0.03, track[0][2]],
             "components": [mesh("Box", "#6c757d", size=[abs(track[-1][0] - track[0][0]), 0.05, 0.08])]}
            for s in (-1, 1)]}]


# [SECTION] Arenas

def event_arena_0():
    doc = load("NewMaps/Map0.json")
    children = [c for c in doc["root"]["children"] if c.get("name") != "Hazards"]
    children.append({"name": "Hazards", "children": [
        boulder_generator([-1.3, 1.2, -8.2]),
        thunder_generator(),
        cannon([-6.6, 1.3, -5.6], 50)]})
    doc["root"]["children"] = children
    return doc


def trap_arena(base, water, grass, traps):
    doc = copy.deepcopy(base)
    root = doc["root"]
    root["children"] = [c for c in root["children"] if c.get("name") != "Hazards"]
    for comp in root["components"]:
        if comp["type"] == "Map":
            comp["fields"]["waterColor"] = water
    for child in root["children"]:
        if child["name"] == "Floor":
            for part in child.get("children", []):
                if part["name"] == "Grass":
                    part["components"][0]["fields"]["material"]["color"] = grass
    root["children"].append({"name": "Traps", "children": traps})
    return doc


def points_of(doc, name):
    for child in doc["root"]["children"]:
        if child["name"] == name:
            return [c["position"] for c in child["children"]]
        for sub in child.get("children", []):
            if sub["name"] == name:
                return [c["position"] for c in sub["children"]]
    return []


def check_clear(doc, places, margin):
    """Every trap keeps `margin` metres from start points and weapon spots."""
    keep = points_of(doc, "StartPoints") + points_of(doc, "WeaponSpots")
    for name, p in places:
        for q in keep:
            d = math.hypot(p[0] - q[0], p[2] - q[2])
            if d < margin:
                raise SystemExit("%s at %s is %.2f m from %s (needs %.1f)" % (name, p, d, q, margin))


def main():
    for name, make in [("Boulder", boulder), ("BoulderEffect", boulder_effect), ("Thunder", thunder),
                       ("Bomb", bomb), ("Explosion", explosion)]:
        write("Effects/%s.json" % name, make())
    write("Anims/Bouncer.json", bouncer_controller())
    write("Anims/Bounce.json", bounce_clip())
    base = load("NewMaps/Map0.json")
    base["root"]["children"] = [c for c in base["root"]["children"] if c.get("name") != "Hazards"]
    write("NewMaps/Map0.json", event_arena_0())

    # Map1: a ring of fire vents around the middle, two pads that throw fighters across the island,
    # and banners switched on with play.
    vents1 = [("Vent%d" % i, [round(3.2 * math.sin(a), 2), 0, round(3.2 * math.cos(a), 2)])
              for i, a in enumerate([math.radians(d) for d in (0, 90, 180, 270)])]
    pads1 = [("BouncerA", [-5.5, 0, 0.8], "SpotA", [5.2, 0, -0.8], "#4cc9f0"),
             ("BouncerB", [5.5, 0, 0.8], "SpotB", [-5.2, 0, -0.8], "#f72585")]
    traps1 = [fire_vent(n, p) for n, p in vents1]
    for pad in pads1:
        traps1 += bouncer(*pad)
    traps1 += switched_scenery("Banners", [banner("Banner%d" % i, p, c) for i, (p, c) in enumerate(
        [([0, 0, 7.4], "#ffd166"), ([6.4, 0, -3.7], "#06d6a0"), ([-6.4, 0, -3.7], "#ef476f")])])
    map1 = trap_arena(base, "#1b9aaa", "#9bd770", traps1)
    check_clear(map1, [(n, p) for n, p in vents1] + [(p[0], p[1]) for p in pads1], 1.5)
    write("NewMaps/Map1.json", map1)

    # Map2: a train crossing the island back and forth, two fire vents beside its track, one pad that
    # throws fighters over the track, and lanterns switched on with play.
    track = [[-11, 0.35, 0], [11, 0.35, 0]]
    vents2 = [("Vent0", [-4, 0, -1.5]), ("Vent1", [4, 0, 1.5])]
    pads2 = [("Bouncer", [0, 0, -1.7], "Spot", [0, 0, 4.2], "#ffbe0b")]
    traps2 = train(track) + [fire_vent(n, p) for n, p in vents2]
    for pad in pads2:
        traps2 += bouncer(*pad)
    traps2 += switched_scenery("Lanterns", [banner("Lantern%d" % i, p, c) for i, (p, c) in enumerate(
        [([-7.2, 0, -3.5], "#fb5607"), ([7.2, 0, -3.5], "#8338ec")])])
    map2 = trap_arena(base, "#3a86ff", "#b5e48c", traps2)
    check_clear(map2, [(n, p) for n, p in vents2] + [(p[0], p[1]) for p in pads2], 1.5)
    for q in points_of(map2, "StartPoints"):
        if abs(q[2] - track[0][2]) < 2:
            raise SystemExit("start point %s is within 2 m of the train's track" % q)
    write("NewMaps/Map2.json", map2)


if __name__ == "__main__":
    main()
