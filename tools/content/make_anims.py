#!/usr/bin/env python3
"""Writes the fighter's animation clips and its animator controller into content/Anims/.

Poses are keyed by hand here as Euler angles (degrees) of the mixamo-named bones; clips that loop end
on their first pose. Run from the repository root after a change: python3 tools/content/make_anims.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Anims")
B = "mixamorig:"


def write(name, doc):
    os.makedirs(ROOT, exist_ok=True)
    with open(os.path.join(ROOT, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def clip(name, length, loop, keys, events=None, positions=None):
    """keys: {bone: [(time, [x, y, z]), ...]} rotations; positions: the same for local positions."""
    tracks = [{"bone": B + bone, "rotations": [{"time": round(t, 3), "value": v} for t, v in frames]}
              for bone, frames in keys.items()]
    tracks = [{"bone": B + bone, "positions": [{"time": round(t, 3), "value": v} for t, v in frames]}
              for bone, frames in (positions or {}).items()] + tracks
    doc = {"kind": "AnimationClip", "name": name, "length": length, "loop": loop, "tracks": tracks}
    if events:
        doc["events"] = events
    return doc


def swing(length, amplitude, phase_bones, extra=None):
    """A four-key looping swing: each bone goes +a, 0, -a, 0, +a (times scaled to length)."""
    keys = {}
    for bone, (axis, sign, offset) in phase_bones.items():
        def pose(a):
            v = [0, 0, 0]
            v[axis] = round(offset + sign * a, 2)
            return v
        keys[bone] = [(0, pose(amplitude)), (length / 4, pose(0)), (length / 2, pose(-amplitude)),
                      (3 * length / 4, pose(0)), (length, pose(amplitude))]
    if extra:
        keys.update(extra)
    return keys


RUN_SWING = 24
LEGS = {"LeftUpLeg": (0, 1, 0), "RightUpLeg": (0, -1, 0), "LeftLeg": (0, -1, 25), "RightLeg": (0, 1, 25)}
ARMS = {"LeftArm": (0, -1, 0), "RightArm": (0, 1, 0)}
ARMS_DOWN = {"LeftArm": [(0, [0, 0, -70])], "RightArm": [(0, [0, 0, 70])]}


def main():
    write("Idle", clip("Idle", 1.6, True, {
        "Spine1": [(0, [0, 0, 0]), (0.8, [3, 0, 0]), (1.6, [0, 0, 0])],
        "LeftArm": [(0, [0, 0, -72]), (0.8, [0, 0, -68]), (1.6, [0, 0, -72])],
        "RightArm": [(0, [0, 0, 72]), (0.8, [0, 0, 68]), (1.6, [0, 0, 72])]}))
    # Running: a 0.6 s stride whose feet sweep about as far as the ground goes by at the fighters'
    # speeds (1.75 m/s for a bot, 2.19 for the player: 0.5 to 0.65 m a step, legs 0.84 m long, so
    # the hips swing 24 degrees either way).
    run = swing(0.6, RUN_SWING, {**LEGS, **ARMS})
    run["Spine"] = [(0, [12, 0, 0])]
    write("Run", clip("Run", 0.6, True, run))
    write("RunLegs", clip("RunLegs", 0.6, True, swing(0.6, RUN_SWING, LEGS)))
    # The unarmed upper body: arms loose at the sides, swinging gently.
    write("Walk", clip("Walk", 0.6, True, swing(0.6, 15, {"LeftArm": (2, 1, -70), "RightArm": (2, 1, 70)})))
    write("NewWeapon", clip("NewWeapon", 0.5, False, {
        "RightArm": [(0, [0, 0, 70]), (0.2, [-150, 0, 20]), (0.5, [0, 0, 70])],
        "LeftArm": [(0, [0, 0, -70]), (0.2, [-150, 0, -20]), (0.5, [0, 0, -70])]}))
    # The four jumps last as long as the hop JUMP_FORCE gives (about 0.7 s in the air); the legs
    # tuck at the top, the trailing one less.
    for i, (arm, leg) in enumerate([(-160, 40), (-120, 70), (-170, 20), (-90, 90)]):
        trail = round(leg * 0.7)
        write("Jump%d" % i, clip("Jump%d" % i, 0.7, False, {
            "LeftArm": [(0, [0, 0, -70]), (0.3, [arm, 0, -20]), (0.7, [0, 0, -70])],
            "RightArm": [(0, [0, 0, 70]), (0.3, [arm, 0, 20]), (0.7, [0, 0, 70])],
            "LeftUpLeg": [(0, [0, 0, 0]), (0.3, [-leg, 0, 0]), (0.7, [0, 0, 0])],
            "LeftLeg": [(0, [0, 0, 0]), (0.3, [leg, 0, 0]), (0.7, [0, 0, 0])],
            "RightUpLeg": [(0, [0, 0, 0]), (0.3, [-trail, 0, 0]), (0.7, [0, 0, 0])],
            "RightLeg": [(0, [0, 0, 0]), (0.3, [trail, 0, 0]), (0.7, [0, 0, 0])]}))
    # Landing: a quick crouch that takes the fall (the hips dip 15 cm), then up again.
    crouch = [(0, [0, 0, 0]), (0.08, [-45, 0, 0]), (0.25, [0, 0, 0])]
    knees = [(0, [0, 0, 0]), (0.08, [70, 0, 0]), (0.25, [0, 0, 0])]
    write("Landing", clip("Landing", 0.25, False, {
        "Spine": [(0, [0, 0, 0]), (0.08, [25, 0, 0]), (0.25, [0, 0, 0])],
        "LeftUpLeg": crouch, "RightUpLeg": crouch, "LeftLeg": knees, "RightLeg": knees,
        "LeftArm": [(0, [0, 0, 60]), (0.08, [0, 0, -40]), (0.25, [0, 0, -70])],
        "RightArm": [(0, [0, 0, -60]), (0.08, [0, 0, 40]), (0.25, [0, 0, 70])]},
        positions={"Hips": [(0, [0, 0.95, 0]), (0.08, [0, 0.8, 0]), (0.25, [0, 0.95, 0])]}))
    # Falling: the arms flung up and out, flapping (an arm's z turn is negative downwards for the
    # left arm, positive for the right: the idle arms hang at -72 and 72).
    write("Falling", clip("Falling", 0.8, True, {
        "LeftArm": [(0, [0, 0, 60]), (0.4, [0, 0, 40]), (0.8, [0, 0, 60])],
        "RightArm": [(0, [0, 0, -60]), (0.4, [0, 0, -40]), (0.8, [0, 0, -60])],
        "LeftUpLeg": [(0, [-20, 0, 0]), (0.4, [10, 0, 0]), (0.8, [-20, 0, 0])],
        "RightUpLeg": [(0, [10, 0, 0]), (0.4, [-20, 0, 0]), (0.8, [10, 0, 0])]}))
    write("Climbing", clip("Climbing", 0.8, True, swing(0.8, 35, {
        "LeftArm": (0, 1, -150), "RightArm": (0, -1, -150), "LeftUpLeg": (0, -1, -40), "RightUpLeg": (0, 1, -40)})))
    # Attack clips: the name after its first three letters is the weapon kind; "WeaponEvent" strikes.
    for kind, length in [("Spear", 0.7), ("Axe", 0.8), ("Hammer", 0.9), ("Bat", 0.7), ("Knife", 0.5),
                         ("Swords", 0.6), ("Massue", 0.9), ("ChainSaw", 0.6)]:
        write("Att" + kind, clip("Att" + kind, length, True, {
            "RightArm": [(0, [-40, 0, 60]), (length * 0.45, [-130, 30, 40]), (length * 0.6, [10, -30, 60]),
                         (length, [-40, 0, 60])],
            "Spine1": [(0, [0, 0, 0]), (length * 0.55, [0, -25, 0]), (length, [0, 0, 0])]},
            events=[{"time": round(length * 0.55, 3), "operation": "WeaponEvent"}]))

    legs = [B + "LeftUpLeg", B + "RightUpLeg"]
    upper = [B + "Spine1"]
    # "JumpAnim" is k / 3 for the variant k = 0..3 (4 / 3 in the rare draw of 4): each variant owns
    # the values up to halfway to the next.
    jumps = [{"from": "*", "to": name, "duration": 0.05,
              "conditions": [{"parameter": "Jump"}] + cond}
             for name, cond in [
                 ("Jumps", [{"parameter": "JumpAnim", "mode": "less", "value": 0.1667}]),
                 ("Jump1", [{"parameter": "JumpAnim", "mode": "greater", "value": 0.1667},
                            {"parameter": "JumpAnim", "mode": "less", "value": 0.5}]),
                 ("Jump2", [{"parameter": "JumpAnim", "mode": "greater", "value": 0.5},
                            {"parameter": "JumpAnim", "mode": "less", "value": 0.8333}]),
                 ("Jump3", [{"parameter": "JumpAnim", "mode": "greater", "value": 0.8333}])]]
    back_to_ground = [{"from": s, "to": "Falling", "exitTime": 1, "duration": 0.1,
                       "conditions": [{"parameter": "Falling", "mode": "true"}]}
                      for s in ["Jumps", "Jump1", "Jump2", "Jump3"]] + \
                     [{"from": s, "to": "Idle", "exitTime": 1, "duration": 0.15}
                      for s in ["Jumps", "Jump1", "Jump2", "Jump3", "NewWeapon"]]
    controller = {
        "kind": "AnimatorController",
        "parameters": [
            {"name": "Moving", "type": "bool"}, {"name": "Falling", "type": "bool"},
            {"name": "Climbing", "type": "bool"}, {"name": "Jump", "type": "trigger"},
            {"name": "NewWeapon", "type": "trigger"}, {"name": "JumpAnim", "type": "float"},
            {"name": "WalkSpeed", "type": "float", "default": 1}],
        "layers": [
            {"name": "Base", "defaultState": "Idle",
             "states": [
                 {"name": "Idle", "clip": "Anims/Idle"},
                 {"name": "Run", "clip": "Anims/Run", "speedParameter": "WalkSpeed"},
                 {"name": "NewWeapon", "clip": "Anims/NewWeapon"},
                 {"name": "Jumps", "clip": "Anims/Jump0"}, {"name": "Jump1", "clip": "Anims/Jump1"},
                 {"name": "Jump2", "clip": "Anims/Jump2"}, {"name": "Jump3", "clip": "Anims/Jump3"},
                 {"name": "Falling", "clip": "Anims/Falling"},
                 {"name": "Climbing", "clip": "Anims/Climbing"},
                 {"name": "Landing", "clip": "Anims/Landing"}],
             "transitions": [
                 {"from": "Idle", "to": "Run", "duration": 0.15,
                  "conditions": [{"parameter": "Moving", "mode": "true"}]},
                 {"from": "Run", "to": "Idle", "duration": 0.15,
                  "conditions": [{"parameter": "Moving", "mode": "false"}]},
                 {"from": "*", "to": "NewWeapon", "duration": 0.05, "conditions": [{"parameter": "NewWeapon"}]},
                 {"from": "*", "to": "Climbing", "duration": 0.1,
                  "conditions": [{"parameter": "Climbing", "mode": "true"}]},
                 {"from": "Climbing", "to": "Idle", "duration": 0.1,
                  "conditions": [{"parameter": "Climbing", "mode": "false"}]},
                 {"from": "Falling", "to": "Landing", "duration": 0.05,
                  "conditions": [{"parameter": "Falling", "mode": "false"}]},
                 {"from": "Landing", "to": "Run", "exitTime": 1, "duration": 0.1,
                  "conditions": [{"parameter": "Moving", "mode": "true"}]},
                 {"from": "Landing", "to": "Idle", "exitTime": 1, "duration": 0.15},
                 {"from": "Idle", "to": "Falling", "duration": 0.1,
                  "conditions": [{"parameter": "Falling", "mode": "true"}]},
                 {"from": "Run", "to": "Falling", "duration": 0.1,
                  "conditions": [{"parameter": "Falling", "mode": "true"}]}] + jumps + back_to_ground},
            {"name": "Legs", "weight": 0, "mask": legs,
             "states": [{"name": "RunLegs", "slot": "RunLegs", "speedParameter": "WalkSpeed"}]},
            {"name": "Upper", "weight": 1, "mask": upper,
             "states": [{"name": "Attack", "slot": "Attack"}]}]}
    write("Fighter", controller)


if __name__ == "__main__":
    main()
