#!/usr/bin/env python3
"""Writes the game scene, content/Scenes/Game.json: the publisher root and its managers, the Game with
its screens, spawner, joysticks and water, the stores, the catalogue, the player and the camera rig.
Run from the repository root after a change: python3 tools/content/make_scene.py
"""
import json
import os

import make_arenas as arenas

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
EFFECTS = ["Explosion", "SmallExplosion", "KnockEffect", "Blood", "Bomb", "BoulderEffect", "Boulder",
           "Thunder", "Activate", "BreakArmor", "Block", "MiniMoy"]
WEAPONS = ["Spear", "Axe", "Hammer", "Bat", "Knife", "Swords", "Massue", "ChainSaw"]


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                 "pivot": list(pivot), "anchoredPosition": list(pos),
                                                 "sizeDelta": list(size)}}


def text(value, size, color="#ffffff", outline=0.12):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "outlineWidth": outline,
                                       "outlineColor": "#1d2340", "raycastTarget": False}}


def home_screen():
    return {"name": "MenuHome", "id": "menuHome",
            "components": [rect((0, 0), (1, 1)), {"type": "Canvas"}, {"type": "MenuHome"}],
            "children": [
                {"name": "Title", "components": [rect((0.5, 1), (0.5, 1), (0, -260), (1100, 260)),
                                                 text("BRAWL ISLE", 170)]},
                {"name": "Subtitle", "components": [rect((0.5, 1), (0.5, 1), (0, -430), (1100, 120)),
                                                    text("Last one standing wins", 70, "#fff3b0")]},
                {"name": "bPlay", "components": [
                    rect((0.5, 0), (0.5, 0), (0, 330), (720, 240), (0.5, 0)),
                    {"type": "Image", "fields": {"color": "#3ddc84", "shape": "RoundedRect", "cornerRadius": 70,
                                                 "borderWidth": 10, "borderColor": "#1f8f52"}},
                    {"type": "Button", "fields": {"pressedTint": "#c8c8c8",
                                                  "onClick": [{"target": {"ref": "menuHome"}, "operation": "Play"}]}}],
                 "children": [{"name": "Label", "components": [rect((0, 0), (1, 1)), text("PLAY", 130)]}]}]}


def scene():
    return {"kind": "Scene", "objects": [
        {"name": "VDManager",
         "components": [{"type": "VDManager", "fields": {"vdConfig": {"SoundEffect": True, "SoundMusic": True,
                                                                      "Vibration": True}}}],
         "children": [
             {"name": "VDDataManager", "components": [{"type": "VDDataManager"}]},
             {"name": "SoundResourcesManager", "id": "sounds", "components": [{"type": "SoundResourcesManager"}]},
             {"name": "SoundManager", "components": [{"type": "SoundManager", "fields": {
                 "catalogue": {"ref": "sounds"}, "music": "Music", "musicVolume": 0.45}}]},
             {"name": "VibrationManager", "components": [{"type": "VibrationManager"}]},
             {"name": "I18nManager", "components": [{"type": "I18nManager", "fields": {"language": "en", "texts": [
                 {"key": "Next", "text": "Next"}, {"key": "Retry", "text": "Retry"}]}}]},
             {"name": "AnalyticsManager", "components": [{"type": "AnalyticsManager"}]},
             {"name": "CrossPromo", "components": [{"type": "CrossPromo"}]}]},
        {"name": "Game",
         "components": [
             {"type": "Game", "fields": {
                 "menuHome": {"ref": "menuHome"}, "menuWaitingForPlayers": {"ref": "menuLobby"},
                 "menuGame": {"ref": "menuGame"}, "menuWin": {"ref": "menuWin"}, "showMessages": {"ref": "messages"},
                 "weaponsGeneration": {"ref": "weapons"}, "staticJoystick": {"ref": "staticJoystick"},
                 "dynamicJoystick": {"ref": "dynamicJoystick"}, "bonusManager": {"ref": "bonuses"},
                 "water": {"ref": "water"}}},
             {"type": "WeaponsGeneration", "id": "weapons",
              "fields": {"weapons": [{"asset": "Socles/Socle" + w} for w in WEAPONS]}},
             {"type": "BonusManager", "id": "bonuses"}],
         "children": [
             {"name": "Menus", "children": [
                 home_screen(),
                 {"name": "MenuWaitingForPlayers", "id": "menuLobby", "active": False,
                  "components": [{"type": "MenuWaitingForPlayers"}]},
                 {"name": "MenuGame", "id": "menuGame", "active": False,
                  "components": [{"type": "MenuGame", "fields": {"uiScorePanel": {"ref": "scorePanel"},
                                                                "uiArrows": {"ref": "arrows"}}}],
                  "children": [{"name": "UiScorePanel", "id": "scorePanel", "components": [{"type": "UiScorePanel"}]},
                               {"name": "UIArrows", "id": "arrows", "components": [{"type": "UIArrows"}]}]},
                 {"name": "MenuWin", "id": "menuWin", "active": False,
                  "components": [{"type": "MenuWin", "fields": {"menuKillCounter": {"ref": "killCounter"}}}],
                  "children": [{"name": "MenuKillCounter", "id": "killCounter",
                                "components": [{"type": "MenuKillCounter"}]}]}]},
             {"name": "ShowMessages", "id": "messages", "components": [{"type": "ShowMessages"}]},
             {"name": "StaticJoystick", "id": "staticJoystick"},
             {"name": "DynamicJoystick", "id": "dynamicJoystick"},
             {"name": "Water", "id": "water", "layer": "Water", "position": [0, -0.3, 0],
              "components": [{"type": "WaterSurface", "fields": {
                  "innerRadius": 8.5, "outerRadius": 90, "shoreRadius": 9.4}}]}]},
        {"name": "DataManager", "components": [{"type": "DataManager"}]},
        {"name": "ResourcesManager", "components": [{"type": "ResourcesManager", "fields": {
            "prefabs": [{"name": e, "prefab": {"asset": "Effects/" + e}} for e in EFFECTS]}}]},
        {"name": "Player", "components": [{"type": "Player"}]},
        {"name": "Sun", "rotation": [52, -25, 0],
         "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1.05}}]},
        # The camera rig follows the player's fighter; the camera looks down at the rig's origin from
        # CAMERA_OFFSET. The rig starts where the arenas' camera point puts it for the home screen.
        {"name": "Cam", "position": arenas.CAMERA_POINT,
         "components": [{"type": "Cam", "fields": {
             "vdCamera": {"ref": "camera"}, "camSpeed": 6,
             "genericMat": {"color": "#ffffff", "lit": True, "doubleSided": True}}}],
         "children": [{"name": "Camera", "id": "camera", "position": arenas.CAMERA_OFFSET,
                       "rotation": [arenas.CAMERA_PITCH, 180, 0],
                       "components": [{"type": "Camera", "fields": {"fieldOfView": 58}}]}]},
    ]}


def main():
    path = os.path.join(ROOT, "Scenes", "Game.json")
    with open(path, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
