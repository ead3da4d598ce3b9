#!/usr/bin/env python3
"""Writes the engine showcase scene: python3 tools/content/make_showcase.py content
(content/Scenes/Showcase.json and content/Showcase/*). The showcase is a small lit island in water
with falling bodies, particles, a label, a button that plays a sound and a joystick-driven capsule:
a look at what the engine draws, played with `brawl-isle --scene Scenes/Showcase`.
"""
import json, math, os, sys
out = sys.argv[1]

def comp(t, fields=None, id=None, enabled=None):
    c = {"type": t}
    if id: c["id"] = id
    if enabled is not None: c["enabled"] = enabled
    if fields: c["fields"] = fields
    return c

def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, **kw):
    o = {"name": name}
    o.update(kw)
    if pos is not None: o["position"] = pos
    if rot is not None: o["rotation"] = rot
    if scale is not None: o["scale"] = scale
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

def mesh(shape, color, flat=True, lit=True, opacity=None, emissive=None, **sizes):
    prim = {"shape": shape}
    prim.update(sizes)
    if flat: prim["flatShaded"] = True
    mat = {"color": color}
    if not lit: mat["lit"] = False
    if opacity is not None: mat["opacity"] = opacity
    if emissive is not None:
        mat["emissive"] = True
        mat["emissiveStrength"] = emissive
    return comp("MeshRenderer", {"primitive": prim, "material": mat})

def asset_mesh(path, color="#ffffff", emissive=None):
    mat = {"color": color}
    if emissive is not None:
        mat["emissive"] = True
        mat["emissiveStrength"] = emissive
    return comp("MeshRenderer", {"mesh": {"asset": path}, "material": mat})

ISLAND = 7.0

# [Lawn] a checkered disc: rings of tiles in two close greens on one angular grid.
def lawn():
    cells = 48
    tiles = [4, 8, 12, 16, 24, 24]
    rings = len(tiles)
    verts = [[0.0, 0.0, 0.0]]
    index = {}
    def v(ring, cell):
        if ring == 0: return 0
        key = (ring, cell % cells)
        if key not in index:
            r = ISLAND * ring / rings
            a = (cell % cells) / cells * 2 * math.pi
            index[key] = len(verts)
            verts.append([round(r * math.sin(a), 4), 0.0, round(r * math.cos(a), 4)])
        return index[key]
    tris, colors = [], []
    greens = ["#8ad865", "#7cca59"]
    for ring in range(rings):
        per = cells // tiles[ring]
        for cell in range(cells):
            c = greens[(ring + cell // per) % 2]
            p00, p01 = v(ring, cell), v(ring, cell + 1)
            p10, p11 = v(ring + 1, cell), v(ring + 1, cell + 1)
            if ring == 0:
                tris.append([p00, p10, p11]); colors.append(c)
            else:
                tris.append([p00, p10, p11]); colors.append(c)
                tris.append([p00, p11, p01]); colors.append(c)
    return {"kind": "Mesh", "vertices": verts, "triangles": tris, "faceColors": colors}

def gem():
    h, r = 0.55, 0.38
    verts = [[0, h, 0], [0, -h, 0], [r, 0, 0], [-r, 0, 0], [0, 0, r], [0, 0, -r]]
    T, B, PX, NX, PZ, NZ = range(6)
    tris = [[T, PZ, PX], [T, PX, NZ], [T, NZ, NX], [T, NX, PZ],
            [B, PX, PZ], [B, NZ, PX], [B, NX, NZ], [B, PZ, NX]]
    colors = ["#7ff6ff", "#43d9f0", "#7ff6ff", "#43d9f0", "#2fb4d8", "#1f93c4", "#2fb4d8", "#1f93c4"]
    return {"kind": "Mesh", "vertices": verts, "triangles": tris, "faceColors": colors}

def floor_collider():
    seg = 32
    verts = [[0, 0, 0]] + [[round(ISLAND * math.sin(i / seg * 2 * math.pi), 4), 0,
                            round(ISLAND * math.cos(i / seg * 2 * math.pi), 4)] for i in range(seg)]
    idx = []
    for i in range(seg):
        idx += [0, 1 + i, 1 + (i + 1) % seg]
    return comp("MeshCollider", {"vertices": verts, "indices": idx})

def crate(name, pos, size, color, rot, mass=2.0):
    return obj(name, pos, rot, comps=[
        mesh("Box", color, size=[size, size, size]),
        comp("Rigidbody", {"mass": mass, "angularDrag": 0.3}),
        comp("BoxCollider", {"size": [size, size, size]}),
        comp("BlobShadow", {"radius": size * 0.85, "opacity": 0.5, "fadeHeight": 10})])

def ball(name, pos, radius, color):
    return obj(name, pos, comps=[
        mesh("Sphere", color, radius=radius, segments=10, rings=6),
        comp("Rigidbody", {"mass": 1.0, "angularDrag": 0.5}),
        comp("SphereCollider", {"radius": radius}),
        comp("BlobShadow", {"radius": radius * 1.2, "opacity": 0.5, "fadeHeight": 12})])

def tree(name, pos, scale, leaves):
    return obj(name, pos, [0, pos[0] * 17 % 60, 0], [scale] * 3, children=[
        obj("Trunk", [0, 0.45, 0], comps=[mesh("Cylinder", "#8a5a3b", radius=0.16, height=0.9, segments=7)]),
        obj("Leaves", [0, 1.55, 0], comps=[mesh("Cone", leaves, radius=0.8, height=1.7, segments=7)]),
        obj("Top", [0, 2.25, 0], comps=[mesh("Cone", leaves, radius=0.55, height=1.1, segments=7)]),
    ], components=[comp("BlobShadow", {"radius": 0.9 * scale, "opacity": 0.4})])

def rock(name, pos, scale, color, heading):
    return obj(name, pos, [0, heading, 0], scale, comps=[mesh("Sphere", color, radius=0.6, segments=7, rings=4)])

def ui_rect(anchor_min, anchor_max, pivot, pos, size):
    return comp("RectTransform", {"anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot,
                                  "anchoredPosition": pos, "sizeDelta": size})

def text(t, size, color="#ffffff", outline="#14224a", width=0.12, **extra):
    f = {"text": t, "fontSize": size, "color": color, "outlineWidth": width, "outlineColor": outline,
         "raycastTarget": False}
    f.update(extra)
    return comp("Text", f)

objects = []

# Camera, light, sea.
objects.append(obj("Main Camera", [0, 19.5, -16.5], tag="MainCamera", comps=[
    comp("Camera", {"fieldOfView": 58, "nearClipPlane": 0.5, "farClipPlane": 200,
                    "skyTopColor": "#4c9ff0", "skyBottomColor": "#c8ecff",
                    "ambientSkyColor": "#a8c4f8", "ambientGroundColor": "#84745e", "ambientIntensity": 0.6,
                    "fogColor": "#c8ecff", "fogStart": 30, "fogEnd": 110, "fogAmount": 0.85,
                    "rimStrength": 0.3, "shadowColor": "#1a2447"}),
    comp("AudioListener")]))
# Looks at (0, 0, 1.8) from above and behind.
cam = objects[-1]
dy, dz = -19.5, 1.8 + 16.5
pitch = math.degrees(math.atan2(-dy, dz))
cam["rotation"] = [round(pitch, 2), 0, 0]

objects.append(obj("Sun", rot=[55, -39, 0], comps=[
    comp("Light", {"type": "Directional", "color": "#fff4e0", "intensity": 1.05, "wrap": 0.6})]))
objects.append(obj("Spot", [2.6, 6.5, 0.6], [90, 0, 0], comps=[
    comp("Light", {"type": "Spot", "color": "#ffb347", "intensity": 3.2, "spotAngle": 30, "range": 11,
                   "softness": 0.3})]))
objects.append(obj("Sea", [0, -0.42, 0], comps=[
    comp("WaterSurface", {"innerRadius": 6.0, "outerRadius": 120, "shoreRadius": 7.9,
                          "shallowColor": "#4fdbe6", "deepColor": "#1573c9", "foamColor": "#f4ffff"})]))

# The island: lawn, beach, cliff, and its floor collider.
objects.append(obj("Island", comps=[floor_collider()], children=[
    obj("Lawn", [0, 0, 0], comps=[asset_mesh("Showcase/Lawn")]),
    obj("Beach", [0, -0.26, 0], comps=[mesh("Cylinder", "#f7dc9c", radius=ISLAND + 0.55, height=0.5, segments=48)]),
    obj("Cliff", [0, -1.9, 0], comps=[mesh("Cylinder", "#d2a878", radius=ISLAND + 0.9, height=2.8, segments=24)]),
]))

# Decoration round the rim.
objects.append(obj("Trees", children=[
    tree("Tree0", [-5.6, 0, -2.2], 1.0, "#2f9e58"),
    tree("Tree1", [5.4, 0, 3.2], 1.15, "#38a862"),
    tree("Tree2", [-4.4, 0, 4.9], 0.9, "#2a8f50"),
    tree("Tree3", [4.3, 0, -3.9], 0.85, "#2f9e58"),
]))
objects.append(obj("Rocks", children=[
    rock("Rock0", [-6.2, 0.1, 1.6], [1.3, 0.8, 1.1], "#9aa3b5", 30),
    rock("Rock1", [6.3, 0.05, -0.6], [0.9, 0.6, 1.0], "#8e97aa", 70),
    rock("Rock2", [1.2, 0.05, 6.2], [0.8, 0.5, 0.7], "#9aa3b5", 10),
]))

# The gem on its pedestal under the spot light (a JSON mesh asset, emissive).
objects.append(obj("Pedestal", [2.6, 0, 0.6], children=[
    obj("Base", [0, 0.2, 0], comps=[mesh("Cylinder", "#e9ecf5", radius=0.6, height=0.4, segments=10)]),
    obj("Top", [0, 0.45, 0], comps=[mesh("Cylinder", "#c4cada", radius=0.45, height=0.1, segments=10)]),
    obj("Gem", [0, 1.3, 0], [0, 20, 0], comps=[asset_mesh("Showcase/Gem", emissive=0.35),
                                               comp("BlobShadow", {"radius": 0.45, "opacity": 0.35})]),
    # Sparkles rising round the gem.
    obj("Sparkles", [0, 1.2, 0], comps=[comp("ParticleSystem", {
        "duration": 2, "looping": True, "startLifetime": [0.9, 1.5], "startSpeed": [0.25, 0.7],
        "startSize": [0.2, 0.38], "startColor": {"min": "#fff3a0", "max": "#8ff8ff"},
        "gravityModifier": -0.06, "simulationSpace": "World", "maxParticles": 60,
        "emission": {"rateOverTime": 24}, "shape": {"shape": "Sphere", "radius": 0.5},
        "colorOverLifetime": {"enabled": True, "start": "#ffffff", "end": "#ffffff00"},
        "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0.35},
        "renderer": {"blend": "Additive", "shape": "SoftDisc"}})]),
], components=[comp("BlobShadow", {"radius": 0.75, "opacity": 0.45})]))

# Bodies dropping onto the arena at different heights (the last one is still falling at 3 s).
objects.append(obj("Drops", children=[
    crate("CrateOrange", [-2.8, 1.2, 2.6], 1.2, "#ff9f43", [12, 25, 8], 3.0),
    crate("CrateYellow", [-1.6, 5.5, 4.2], 0.9, "#ffd23f", [30, 10, 20]),
    crate("CrateRed", [0.9, 12.0, 4.6], 1.0, "#ff5e6c", [15, 40, 35]),
    ball("BallPurple", [3.6, 3.5, -1.6], 0.5, "#a06cff"),
    ball("BallTeal", [-0.6, 49.0, 1.2], 0.45, "#2ed6b8"),
]))

# The hero: a capsule the joystick moves, with eyes, a shadow and a name over it.
objects.append(obj("Hero", [0, 0, -1.0], [0, 160, 0], id="hero", comps=[
    comp("JoystickMover", {"joystick": {"ref": "joystick"}, "speed": 4.0, "arenaRadius": 6.3}),
    comp("Rigidbody", {"mass": 60, "isKinematic": True, "useGravity": False}),
    comp("CapsuleCollider", {"radius": 0.4, "height": 1.5, "center": [0, 0.75, 0]}),
    comp("BlobShadow", {"radius": 0.6, "opacity": 0.5})], children=[
    obj("Body", [0, 0.75, 0], comps=[mesh("Capsule", "#3d8bff", radius=0.4, height=1.5, segments=12, rings=3)]),
    obj("Belt", [0, 0.62, 0], comps=[mesh("Cylinder", "#1d3f8f", radius=0.415, height=0.14, segments=12)]),
    obj("EyeL", [0.15, 1.22, 0.34], comps=[mesh("Sphere", "#14192e", flat=False, radius=0.07, segments=8, rings=4)]),
    obj("EyeR", [-0.15, 1.22, 0.34], comps=[mesh("Sphere", "#14192e", flat=False, radius=0.07, segments=8, rings=4)]),
    # A dust trail while it runs: puffs left behind every few centimetres travelled.
    obj("Dust", [0, 0.1, 0], [-90, 0, 0], comps=[comp("ParticleSystem", {
        "duration": 1, "looping": True, "startLifetime": [0.4, 0.7], "startSpeed": [0.3, 0.8],
        "startSize": [0.25, 0.45], "startColor": "#fff8ea", "simulationSpace": "World", "maxParticles": 40,
        "emission": {"rateOverTime": 0, "rateOverDistance": 5}, "shape": {"shape": "Cone", "angle": 40, "radius": 0.2},
        "colorOverLifetime": {"enabled": True, "start": "#ffffffc0", "end": "#ffffff00"},
        "sizeOverLifetime": {"enabled": True, "start": 0.6, "end": 1.4}})]),
    obj("Name", [0, 2.15, 0], comps=[comp("TextMesh", {"text": "You", "size": 0.75, "color": "#ffd23f",
                                                        "outlineWidth": 0.13, "outlineColor": "#14224a"})]),
]))

# The UI: a title, a button that plays a click, the joystick.
canvas = obj("Canvas", comps=[ui_rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), comp("Canvas")], children=[
    obj("Title", comps=[ui_rect([0.5, 1], [0.5, 1], [0.5, 0.5], [0, -190], [1200, 170]),
                        text("ENGINE SHOWCASE", 118)]),
    obj("Subtitle", comps=[ui_rect([0.5, 1], [0.5, 1], [0.5, 0.5], [0, -330], [1200, 90]),
                           text("meshes  lights  physics  sound  UI", 56, "#fff3b0", width=0.14)]),
    obj("ButtonShadow", comps=[ui_rect([1, 0], [1, 0], [1, 0], [-66, 186], [480, 190]),
                               comp("Image", {"color": "#0d1a3a70", "shape": "RoundedRect", "cornerRadius": 70,
                                              "softness": 26, "raycastTarget": False})]),
    obj("SoundButton", comps=[ui_rect([1, 0], [1, 0], [1, 0], [-70, 210], [470, 180]),
                              comp("Image", {"color": "#ff7a3d", "shape": "RoundedRect", "cornerRadius": 64,
                                             "borderWidth": 10, "borderColor": "#ffd9c2"}),
                              comp("Button", {"pressedTint": "#d0d0d0", "onClick": [
                                  {"target": {"ref": "click"}, "operation": "Play"}]}),
                              comp("AudioSource", {"clip": {"asset": "Sounds/Effects/Click"}, "playOnAwake": False,
                                                   "spatialBlend": 0, "volume": 0.9}, id="click")],
        children=[obj("Label", comps=[ui_rect([0, 0], [1, 1], [0.5, 0.5], [0, 4], [0, 0]),
                                      text("PLAY SOUND", 78, width=0.13, outline="#8a2d0a")])]),
    obj("JoystickZone", comps=[ui_rect([0, 0], [0.6, 0.42], [0.5, 0.5], [0, 0], [0, 0]),
                               comp("JoystickControl", {"background": {"ref": "stickBack"}, "knob": {"ref": "stickKnob"},
                                                        "radius": 150, "hideWhenReleased": False}, id="joystick")],
        children=[obj("Background", id="stickBack",
                      comps=[ui_rect([0, 0], [0, 0], [0.5, 0.5], [300, 330], [360, 360]),
                             comp("Image", {"color": "#14224a66", "shape": "Circle", "borderWidth": 10,
                                            "borderColor": "#ffffffb0", "raycastTarget": False})],
                      children=[obj("Knob", id="stickKnob",
                                    comps=[ui_rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [150, 150]),
                                           comp("Image", {"color": "#ffffff", "shape": "Circle", "borderWidth": 8,
                                                          "borderColor": "#9fb8e8", "raycastTarget": False})])])]),
])
objects.append(canvas)

os.makedirs(os.path.join(out, "Scenes"), exist_ok=True)
os.makedirs(os.path.join(out, "Showcase"), exist_ok=True)

def dump(path, doc):
    text = json.dumps(doc, indent=1)
    # Short number arrays on one line, as the other content files write vectors.
    import re
    text = re.sub(r"\[\s+([-0-9.e, \s]+?)\s+\]", lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)
    open(path, "w").write(text + "\n")

dump(os.path.join(out, "Scenes", "Showcase.json"), {"kind": "Scene", "objects": objects})
dump(os.path.join(out, "Showcase", "Lawn.json"), lawn())
dump(os.path.join(out, "Showcase", "Gem.json"), gem())
