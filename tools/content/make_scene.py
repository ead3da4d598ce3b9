#!/usr/bin/env python3
"""Writes the game scene, content/Scenes/Game.json: the publisher root and its managers, the Game with
its screens, spawner, joysticks and water, the stores, the catalogue, the player and the camera rig.
Run from the repository root after a change: python3 tools/content/make_scene.py
"""
import json
import os

import make_arenas as arenas
import make_ui as ui

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
EFFECTS = ["Explosion", "SmallExplosion", "KnockEffect", "Blood", "Bomb", "BoulderEffect", "Boulder",
           "Thunder", "Activate", "BreakArmor", "Block", "MiniMoy"]
# The publisher configuration: the simulated ad network's units and odds, and the SDK key (a
# development key of the right shape; a release build puts the account's own key here).
ADS_CONFIG = {"SoundEffect": True, "SoundMusic": True, "Vibration": True,
              "AndroidInterstitial": "brawl-interstitial", "AndroidRewarded": "brawl-rewarded", "AndroidBanner": "",
              "InterstitialInterval": 30, "BannerDisplayOnInit": False,
              "SdkKey": "dev-" + "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-0123456789abcdefgh",
              "DataPrivacyUrl": "https://brawl-isle.example/privacy",
              "AdInitSeconds": 0.3, "AdLoadSeconds": 1.5, "AdFillProbability": 0.9,
              "AdDisplayFailureProbability": 0.02, "AdCountdownSeconds": 5, "AdConsentDialogState": 1, "AdSeed": 7}
WEAPONS = ["Spear", "Axe", "Hammer", "Bat", "Knife", "Swords", "Massue", "ChainSaw"]


def dynamic_joystick():
    """The joystick that steers the player's fighter: the whole screen is its touch zone, under the
    menus (a lower sort order, so buttons keep their presses); the base appears where the finger lands
    and the knob follows it within JOYSTICK_RADIUS canvas units. JoystickSetter turns its direction
    (finger, mouse, arrow keys, W A S D or a gamepad stick) into the fighter's heading."""
    def rect(size):
        return {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                                    "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
                                                    "sizeDelta": size}}
    return {"name": "DynamicJoystick", "id": "dynamicJoystick",
            "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                     "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}},
                {"type": "Canvas", "fields": {"sortOrder": -1}},
                {"type": "JoystickControl", "fields": {"background": {"ref": "joystickBase"},
                                                       "knob": {"ref": "joystickKnob"},
                                                       "radius": JOYSTICK_RADIUS, "deadZone": 0.1}},
                {"type": "JoystickSetter"}],
            "children": [{"name": "Base", "id": "joystickBase", "active": False,
                          "components": [rect([360, 360]), {"type": "Image", "fields": {
                              "color": "#ffffff55", "shape": "Circle", "raycastTarget": False}}],
                          "children": [{"name": "Knob", "id": "joystickKnob",
                                        "components": [rect([150, 150]), {"type": "Image", "fields": {
                                            "color": "#ffffffcc", "shape": "Circle", "raycastTarget": False}}]}]}]}


JOYSTICK_RADIUS = 160


def scene():
    return {"kind": "Scene", "objects": [
        {"name": "VDManager",
         "components": [{"type": "VDManager", "fields": {"vdConfig": ADS_CONFIG}}],
         "children": [
             {"name": "VDDataManager", "components": [{"type": "VDDataManager"}]},
             {"name": "SoundResourcesManager", "id": "sounds", "components": [{"type": "SoundResourcesManager"}]},
             {"name": "SoundManager", "components": [{"type": "SoundManager", "fields": {
                 "catalogue": {"ref": "sounds"}, "music": "Music", "musicVolume": 0.45}}]},
             {"name": "VibrationManager", "components": [{"type": "VibrationManager"}]},
             {"name": "I18nManager", "components": [{"type": "I18nManager", "fields": {"language": "en", "texts": [
                 {"key": "Next", "text": "Next"}, {"key": "Retry", "text": "Retry"},
                 {"key": "kills left...", "text": "kills left..."}]}}]},
             {"name": "AnalyticsManager", "components": [{"type": "AnalyticsManager"}]},
             {"name": "RateManager", "components": [{"type": "RateManager"}]},
             {"name": "MmpManager", "components": [{"type": "MmpManager"}]},
             {"name": "GdprManager", "components": [{"type": "GdprManager"}]},
             {"name": "AdsManager", "components": [{"type": "AdsManager"}, {"type": "AdOverlay"}]},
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
             ui.menus(),
             {"name": "ShowMessages", "id": "messages",
              "components": [{"type": "ShowMessages", "fields": {"tMessage": {"ref": "messageText"}}}]},
             {"name": "StaticJoystick", "id": "staticJoystick"},
             dynamic_joystick(),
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
