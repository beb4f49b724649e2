#!/usr/bin/env python3
"""Writes content/scenes/main.json, the main menu scene (build index 1).

The menu is laid out on the 1280x720 reference canvas, anchored to its edges
(titles to the top, which the layout keeps below the top banner's slot; the
level list clear of the bottom-right medium banner): full-screen panels with
see-through background colours, buttons with a Text child, and behind them the
3D scene: the chosen one of the five display cars on the crest of a dune under
the day sky, seen by the garage camera (through the garage panel's open middle
too). Run from anywhere:  python3 tools/gen_main_scene.py

Root objects of the existing file that this script does not make (panels of
other subsystems, such as the cross-promotion panel) are kept, after ours,
except those it once made (RETIRED).
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_models import CAR_BODY_Y, CARS, TYRE_DIAMETER, TYRE_WIDTH, WHEEL_X, WHEEL_Z  # noqa: E402  the arena's cars
from scene_build import binding, obj, rect  # noqa: E402
import scene_build  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes", "main.json")

# Coin prices of vehicles 2 to 5. The 15 levels pay 200 x (1 + ... + 15) = 24,000
# coins on their first wins alone, so every vehicle can be earned by playing.
PRICES = [1000, 3000, 6000, 12000]
LEVELS = 15
FACES = ["ui/faces/face1.png", "ui/faces/face2.png", "ui/faces/face3.png", "ui/faces/face4.png"]
FACE_COLOURS = [[0.95, 0.78, 0.6, 1], [0.75, 0.55, 0.4, 1], [0.55, 0.38, 0.26, 1], [0.9, 0.7, 0.7, 1]]
CLICK = "sounds/click.wav"
MENU = "/MenuController"

PANEL = scene_build.MENU_PANEL  # the dune and the sky show through the menus
POPUP = [0.18, 0.16, 0.13, 1]
BAR = [0.08, 0.07, 0.06, 0.92]
BUTTON = scene_build.BUTTON
BUTTON_DARK = scene_build.BUTTON_DARK
GOLD = [1.0, 0.84, 0.3, 1]
WHITE = [1, 1, 1, 1]
HINT = [0.85, 0.82, 0.74, 1]


def text_comp(t, font=24, color=WHITE):
    return {"type": "Text", "fields": {"text": t, "fontSize": font, "color": color}}


def call(handler, arg=None, target=MENU, type_="MainMenu"):
    return binding(target, type_, handler, arg)


def panel(name, children, color=PANEL, size=(1280, 720), active=True):
    return scene_build.panel(name, children, color, size, active)


def label(t, size, font=24, color=WHITE, name="Label"):
    return obj(name, [rect(size=size), text_comp(t, font, color)])


def text_obj(name, t, anchor, pos, size, font=24, color=WHITE):
    return obj(name, [rect(anchor, pos, size), text_comp(t, font, color)])


def button(name, caption, anchor, pos, size=(220, 56), on_click=(), color=BUTTON, enabled=True,
           font=24, children=None, extra_components=(), active=True, **extra):
    comp = {"type": "Button", "fields": {"interactable": True}, "events": {"onClick": list(on_click)}}
    if not enabled:
        comp["enabled"] = False
    kids = children if children is not None else [label(caption, size, font, scene_build.BUTTON_TEXT)]
    return obj(name, [rect(anchor, pos, size, color), comp] + list(extra_components), kids, active=active, **extra)


def option(name, caption, anchor, on_click):
    # One of a group of settings: the one that cannot be pressed is the current
    # choice, and the window draws it as chosen (tag "Option").
    return button(name, caption, anchor, (0, 0), (160, 56), on_click, tag="Option")


def slider(name, anchor, pos, size, lo, hi, value, interactable=True, on_change=()):
    comp = {"type": "Slider", "fields": {"minValue": lo, "maxValue": hi, "value": value, "interactable": interactable}}
    if on_change:
        comp["events"] = {"onValueChanged": list(on_change)}
    return obj(name, [rect(anchor, pos, size, [0.25, 0.23, 0.2, 1]), comp])


def coins(name, anchor, pos):
    # the count, with the coin (tools/gen_ui_icons.py) before it
    o = text_obj(name, "0", anchor, pos, (160, 40), 28, GOLD)
    o["children"] = [obj("CoinIcon", [rect((0.5, 0.5), (-64, 0), (28, 28)),
                                      {"type": "Image", "fields": {"sprite": "ui/coin.png", "color": [1, 1, 1, 1]}}])]
    return o


# ---------------------------------------------------------------- panels

def main_panel():
    return panel("MainPanel", [
        text_obj("Title", "SANDCREST", (0.5, 1), (0, -60), (700, 90), 72, GOLD),
        button("MainAvatar", "", (0, 1), (70, -60), (84, 84), [call("OpenProfile_4m_Main")],
               color=[0.3, 0.28, 0.25, 1],
               children=[obj("Avatar", [rect(size=(76, 76)), {"type": "Image", "fields": {"sprite": FACES[0]}}])]),
        text_obj("DriverName", "Test", (0, 1), (220, -60), (200, 40), 26),
        text_obj("CoinsLabel", "Coins", (1, 1), (-250, -60), (100, 40), 22),
        coins("Coins", (1, 1), (-120, -60)),
        button("MainPlay", "Play", (0.5, 0.58), (0, 0), (300, 70), [call("OpenLevel_4m_Main")], font=32),
        button("MainModes", "Modes", (0.5, 0.47), (0, 0), (300, 56), [call("OpenMode_4m_Main")]),
        button("MainGarage", "Garage", (0.5, 0.38), (0, 0), (300, 56), [call("OpenGarage_4m_Main")]),
        button("MainSettings", "Settings", (0.5, 0.29), (0, 0), (300, 56), [call("OpenSetting_4m_Main")]),
        button("MainProfile", "Profile", (0.5, 0.20), (0, 0), (300, 56), [call("OpenProfile_4m_Main")]),
        button("MainReward", "+300 coins (video)", (1, 0), (-170, 60), (300, 56), [call("Watch_RewardedAD")],
               color=[0.2, 0.55, 0.25, 1], font=22),
        button("MainMoreGames", "More games", (0, 0), (150, 60), (240, 56),
               [call("OpenUrl", "https://play.google.com/store/search?q=pub:Sandcrest")], color=BUTTON_DARK),
        button("MainExit", "Exit", (0.5, 0.08), (0, 0), (200, 50), [call("OpenExitPannel_4m_Main")], color=BUTTON_DARK),
        cross_promo_panel(),
    ])


def cross_promo_panel():
    """The promotion of another app, on the main panel only (it refreshes each time the panel shows)."""
    return json.loads(CROSS_PROMO_PANEL)


CROSS_PROMO_PANEL = r'''{"name": "CrossPromoPanel", "components": [{"type": "UiRect", "fields": {"anchor": [1, 0.5, 0], "pos": [-138, 30, 0], "size": [230, 270, 0], "color": [0.08, 0.07, 0.06, 0.92]}}, {"type": "NativeAdsHandler", "fields": {"logOn": true, "configFileUrl": "https://sandcrest.example/promo/native_ads.json", "PromoImage": "/Canvas/MainPanel/CrossPromoPanel/CrossPromoIcon", "PlayBtn": "/Canvas/MainPanel/CrossPromoPanel/CrossPromoPlay"}}], "children": [{"name": "CrossPromoTitle", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 1, 0], "pos": [0, -24, 0], "size": [210, 30, 0]}}, {"type": "Text", "fields": {"text": "More games", "fontSize": 22, "color": [1.0, 0.84, 0.3, 1]}}]}, {"name": "CrossPromoIcon", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.56, 0], "pos": [0, 0, 0], "size": [128, 128, 0]}}, {"type": "Image", "fields": {"sprite": "ui/game_icon.png", "color": [1, 1, 1, 1]}}]}, {"name": "CrossPromoPlay", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0, 0], "pos": [0, 34, 0], "size": [180, 48, 0], "color": [0.82, 0.52, 0.18, 1]}}, {"type": "Button", "fields": {"interactable": true}}], "children": [{"name": "Label", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.5, 0], "pos": [0, 0, 0], "size": [180, 48, 0]}}, {"type": "Text", "fields": {"text": "Get it", "fontSize": 24, "color": [1, 1, 1, 1]}}]}]}]}'''


def mode_panel():
    return panel("ModePanel", [
        text_obj("Title", "Select mode", (0.5, 1), (0, -45), (600, 70), 48, GOLD),
        # The arena levels: back to the main panel's state, then open the level list from it.
        button("ModeArena", "Arena levels", (0.35, 0.5), (0, 0), (340, 160),
               [call("BackMain_4m_Mode"), call("OpenLevel_4m_Main")], font=32),
        button("ModeCargo", "Cargo mode", (0.65, 0.5), (0, 0), (340, 160),
               [call("LoadLinked", target="/Canvas/ModePanel/ModeCargo", type_="SceneLink")], font=32,
               extra_components=[{"type": "SceneLink", "fields": {"sceneName": "CargoLoader"}}]),
        button("ModeBack", "Back", (0, 1), (110, -50), (180, 56), [call("BackMain_4m_Mode")], color=BUTTON_DARK),
    ], active=False)


def level_button(i):
    # child 0: the mark shown on unlocked levels; child 1: the lock; then the caption.
    # Three rows under the title, the lowest clear of the bottom-right medium
    # banner's 300x250 slot (its bottom at 260).
    size = (180, 90)
    col, row = i % 5, i // 5
    return button(
        "Level%d" % (i + 1), "", (0.5, 1), (-420 + col * 210, -125 - row * 100), size,
        [call("Select_Level", i)], enabled=False,
        children=[
            # "open to play": unlocked, which says nothing of whether the level was won
            obj("Mark", [rect((1, 1), (-28, -18), (48, 24), [0.25, 0.5, 0.85, 1]), text_comp("OPEN", 14)], active=False),
            obj("Lock", [rect((0.5, 0), (0, 16), (size[0], 32), [0, 0, 0, 0.6]),
                         text_comp("LOCKED", 18, [0.8, 0.8, 0.8, 1])]),
            obj("Caption", [rect((0.5, 0.62), (0, 0), (size[0], 44)), text_comp("Level %d" % (i + 1), 28)]),
            # the stars of the level's best win, shown and lit by the menu once unlocked
            obj("Stars", [rect((0.5, 0), (0, 20), (96, 28))], [
                obj("Star%d" % (k + 1), [rect((0.5, 0.5), ((k - 1) * 32, 0), (28, 28)),
                                         {"type": "Image", "fields": {"sprite": "ui/star.png", "color": [0, 0, 0, 0.35]}}])
                for k in range(3)], active=False),
        ])


def level_panel():
    return panel("LevelPanel", [
        text_obj("Title", "Select level", (0.5, 1), (0, -40), (600, 60), 44, GOLD),
        coins("Coins", (1, 1), (-120, -50)),
        button("LevelBack", "Back", (0, 1), (110, -50), (180, 56), [call("BackMain_4m_Level")], color=BUTTON_DARK),
        button("LevelModes", "Modes", (0, 1), (310, -50), (180, 56), [call("BackMode_4m_Level")], color=BUTTON_DARK),
        button("LevelGarage", "Garage", (0.5, 0.08), (0, 0), (240, 56), [call("Open_GaragePannel4mLevel")]),
    ] + [level_button(i) for i in range(LEVELS)], active=False)


def stat_row(name, caption, y):
    return [
        text_obj(name + "Label", caption, (0, 1), (90, y), (150, 34), 22),
        text_obj(name + "Text", "0", (0, 1), (320, y), (60, 34), 22, GOLD),
        slider(name + "Slider", (0, 1), (200, y - 30), (330, 14), 0, 100, 0, interactable=False),
    ]


def garage_panel():
    buys = [button("Buy%d" % (k + 2), "Buy", (0.5, 0), (230, 60), (200, 64), [call("Buy_Vehicle", k + 1)],
                   color=[0.2, 0.55, 0.25, 1], active=False, font=28) for k in range(4)]
    stats = obj("StatsBox", [rect((0, 0.5), (200, 0), (380, 330), BAR)],
                stat_row("Speed", "Speed", -40) + stat_row("Acceleration", "Acceleration", -120)
                + stat_row("Power", "Power", -200) + [
                    text_obj("PriceLabel", "Price", (0, 1), (90, -280), (150, 34), 24),
                    text_obj("PriceText", "0", (0, 1), (300, -280), (160, 34), 28, GOLD)])
    return panel("GaragePanel", [
        obj("Header", [rect((0.5, 1), (0, -50), (1280, 100), BAR)], [
            text_obj("Title", "Garage", (0.5, 0.5), (0, 0), (400, 60), 44, GOLD),
            coins("Coins", (1, 0.5), (-120, 0)),
            button("GarageBack", "Back", (0, 0.5), (110, 0), (180, 56), [call("BackLevel_4m_Garage")], color=BUTTON_DARK),
            button("GarageLevels", "Levels", (0, 0.5), (310, 0), (180, 56), [call("Open_LevelPannl4mGaragePannel")],
                   color=BUTTON_DARK),
            button("GarageSettings", "Settings", (1, 0.5), (-340, 0), (180, 56), [call("Close_GaragePannel")],
                   color=BUTTON_DARK),
        ]),
        stats,
        obj("Footer", [rect((0.5, 0), (0, 60), (1280, 120), BAR)]),
        button("GarageBackVehicle", "<", (0.5, 0), (-330, 60), (90, 70), [call("BackVehicle")], font=40),
        button("GarageNextVehicle", ">", (0.5, 0), (-200, 60), (90, 70), [call("NextVehicle")], font=40),
        button("PlayButton", "Play", (1, 0), (-150, 60), (220, 70), [call("PlayGame")], font=32),
    ] + buys + [
        # the shown car's name, and whether it is owned or how many coins it still needs
        obj("GarageStatus", [rect((0.5, 0), (0, 150), (760, 40)), text_comp("", 26, GOLD), {"type": "GarageStatus"}]),
    ], color=[0, 0, 0, 0], active=False)


KEY_TABLE = ("Keys: arrows or W A S D drive, Space brakes, P pauses\n"
             "Esc goes back, C changes the controls, V the view, F11 full screen")


DESKTOP = "/Canvas/SettingPanel/Desktop"


def desktop_call(handler):
    return call(handler, target=DESKTOP, type_="DesktopSettings")


def desktop_settings():
    # The right-hand column, above the bottom-right medium banner's slot: effects
    # volume, graphics and full screen (game/menu/desktop_settings.h; the music
    # volume is the music player's slider beside the sound).
    def small(name, caption, y, handler, x):
        return button(name, caption, (0.5, 1), (x, y), (110, 44), [desktop_call(handler)], font=20, tag="Option")
    column = [
        text_obj("EffectsLabel", "Effects", (0.5, 1), (0, -30), (240, 28), 20),
        slider("EffectsSlider", (0.5, 1), (0, -62), (220, 18), 0, 1, 1, on_change=[desktop_call("SetEffectsVolume")]),
        text_obj("GraphicsLabel", "Graphics", (0.5, 1), (0, -102), (240, 28), 20),
        small("GraphicsLow", "Low", -140, "Graphics_Low", -60),
        small("GraphicsHigh", "Full", -140, "Graphics_High", 60),
        text_obj("FullScreenLabel", "Full screen", (0.5, 1), (0, -180), (240, 28), 20),
        small("FullScreenOn", "On", -218, "FullScreen_On", -60),
        small("FullScreenOff", "Off", -218, "FullScreen_Off", 60),
    ]
    d = DESKTOP.split("/")[-1]
    fields = {"EffectsSlider": DESKTOP + "/EffectsSlider",
              "GraphicsLow": DESKTOP + "/GraphicsLow", "GraphicsHigh": DESKTOP + "/GraphicsHigh",
              "FullScreenOn": DESKTOP + "/FullScreenOn", "FullScreenOff": DESKTOP + "/FullScreenOff"}
    return obj(d, [rect((1, 1), (-140, -125), (260, 250), [0.12, 0.11, 0.1, 0.9]),
                   {"type": "DesktopSettings", "fields": fields}], column)


def setting_panel():
    return panel("SettingPanel", [
        text_obj("Title", "Settings", (0.5, 1), (0, -40), (600, 60), 44, GOLD),
        text_obj("SoundLabel", "Sound", (0.2, 0.72), (0, 0), (200, 40), 28),
        option("SoundOn", "On", (0.4, 0.72), [call("SoundOnSet")]),
        option("SoundOff", "Off", (0.55, 0.72), [call("SoundOffSet")]),
        slider("SoundSlider", (0.7, 0.72), (0, 0), (200, 20), 0, 1, 1, on_change=[call("SoundSet")]),
        text_obj("MusicLabel", "Music", (0.2, 0.62), (0, 0), (200, 40), 28),
        slider("MusicSlider", (0.7, 0.62), (0, 0), (200, 20), 0, 1, 1,
               on_change=[call("SetMusicVolume", target="/Music", type_="MusicPlayer")]),
        text_obj("DriveLabel", "Driving side", (0.2, 0.52), (0, 0), (220, 40), 28),
        option("LeftDrive", "Left", (0.4, 0.52), [call("Left_Drive")]),
        option("RightDrive", "Right", (0.55, 0.52), [call("Right_Drive")]),
        text_obj("ControlLabel", "Controls", (0.2, 0.32), (0, 0), (220, 40), 28),
        option("Ster", "Steering", (0.4, 0.32), [call("Steer")]),
        option("Tillt", "Tilt", (0.55, 0.32), [call("Tilt")]),
        option("Both", "Buttons", (0.7, 0.32), [call("BothWay")]),
        button("SettingGarage", "Garage", (0.5, 0.12), (0, 0), (240, 56), [call("Open_GaragePannel")]),
        button("PrivacyOptions", "Privacy options", (0, 0), (130, 100), (220, 56),
               [call("ShowPrivacyOptions", target="/Canvas/SettingPanel/PrivacyOptions", type_="PrivacyOptionsButton")],
               extra_components=[{"type": "PrivacyOptionsButton"}]),
        button("SettingBack", "Back", (0, 1), (110, -50), (180, 56), [call("BackMain_4m_Setting")], color=BUTTON_DARK),
        # What the settings are in a player's words: the sound's state, what the
        # driving side is, and the keys of a desktop.
        obj("SoundState", [rect((0.2, 0.72), (0, -34), (200, 28)), text_comp("On", 20, GOLD), {"type": "SoundStateText"}]),
        text_obj("DriveHint", "Left- or right-hand drive", (0.2, 0.52), (0, -36), (320, 30), 18,
                 HINT),
        text_obj("KeyTable", KEY_TABLE, (0, 0), (470, 30), (900, 52), 18, HINT),
        desktop_settings(),
    ], active=False)


# The profile pop-up: as wide as the menu's middle stays clear of the
# bottom-right medium banner (300 x 250 units) in every window shape, the
# canvas being at least 1280 wide: 640 + 660 / 2 = 970, 10 units short of it.
PROFILE_BOX = (660, 520)


def face_button(i):
    return button(
        "Face%d" % (i + 1), "", (0.5, 0.5), (-195 + i * 130, -40), (110, 110), [call("Change_Face", i)],
        color=[0.3, 0.28, 0.25, 1],
        extra_components=[{"type": "Image", "fields": {"sprite": FACES[i], "color": FACE_COLOURS[i]}}],
        children=[obj("Selected", [rect((0.5, 0), (0, -12), (110, 10), GOLD)], active=False)])


def profile_panel():
    # A pop-up box as the quit question's: the driver's face and name, the
    # field for a new name, the four faces to pick from, and Close, dark as
    # every way back is. What the menu controller reaches keeps its path.
    return panel("ProfilePanel", [
        text_obj("Title", "Profile", (0.5, 1), (0, -45), (400, 60), 40, GOLD),
        obj("Face", [rect((0, 1), (110, -150), (130, 130), [0.3, 0.28, 0.25, 1]),
                     {"type": "Image", "fields": {"sprite": FACES[0]}}]),
        text_obj("DriverName", "Test", (0.5, 1), (75, -120), (300, 40), 30),
        obj("NameInput", [rect((0.5, 1), (75, -172), (320, 50), [0.95, 0.93, 0.88, 1]),
                          {"type": "InputField", "fields": {"text": "", "characterLimit": 24},
                           "events": {"onEndEdit": [call("Change_Name")]}}],
            [label("Type your name", (320, 50), 22, [0.3, 0.3, 0.3, 1], name="Placeholder")]),
    ] + [face_button(i) for i in range(len(FACES))] + [
        button("ProfileClose", "Close", (0.5, 0), (0, 50), (200, 56), [call("BackMain_4m_Profile")],
               color=BUTTON_DARK),
        text_obj("FaceCaption", "Pick a face", (0.5, 0.5), (0, 36), (400, 30), 22, HINT),
    ], color=POPUP, size=PROFILE_BOX, active=False)


def exit_panel():
    return panel("ExitPanel", [
        obj("Box", [rect(size=(620, 300), color=POPUP)], [
            text_obj("Question", "Leave the game?", (0.5, 0.72), (0, 0), (520, 60), 36),
            button("ExitYes", "Yes", (0.3, 0.25), (0, 0), (200, 60), [call("Exit")]),
            button("ExitNo", "No", (0.7, 0.25), (0, 0), (200, 60), [call("BackMain_4m_ExitPannel")]),
        ]),
    ], color=[0, 0, 0, 0.7], active=False)


def loading_panel(name, caption, color):
    # The same box, gold title and spinner as every other wait in the game.
    return panel(name, [obj("Box", [rect((0.5, 0.5), (0, -30), *scene_build.LOADING_BOX)]),
                        text_obj("Text", caption, (0.5, 0.5), (0, 0), (600, 80), 44, GOLD),
                        obj("Spinner", [rect((0.5, 0.5), (0, -80), (44, 44), GOLD), {"type": "Spinner"}])],
                 color=color, active=False)


# ---------------------------------------------------------------- garage models

def shape(name, kind, size, color, position=(0, 0, 0), rotation=None, model=None):
    o = {"name": name, "position": list(position)}
    if rotation:
        o["rotation"] = list(rotation)
    fields = {"kind": kind, "size": list(size), "color": color}
    if model:
        fields["model"] = "models/%s.gltf" % model
    o["components"] = [{"type": "Shape", "fields": fields}]
    return o


def vehicle_model(k):
    """The arena's car k, from the same model files and colours, its wheels on the floor."""
    look, colour, wheel = CARS[k]
    parts = [shape("Body", "Box", (1.8, 1.0, 4.0), colour, (0, CAR_BODY_Y, 0), model="car_" + look)]
    for i, (x, z) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)]):
        parts.append(shape("Wheel%d" % (i + 1), "Cylinder", (TYRE_DIAMETER, TYRE_WIDTH, TYRE_DIAMETER),
                           [0.08, 0.08, 0.08, 1], (x * WHEEL_X, 0, z * WHEEL_Z), (0, 0, 90), model=wheel))
    o = obj("Vehicle%d" % (k + 1), [], parts, active=(k == 0))
    o["position"] = [0.8, TYRE_DIAMETER / 2, 0]
    o["rotation"] = [0, 215, 0]  # front three-quarters toward the camera
    return o


# ---------------------------------------------------------------- the controller

def path(*names):
    return "/" + "/".join(names)


def controller():
    c = "Canvas"
    fields = {
        "Main_Pannel": path(c, "MainPanel"),
        "Profile_Pannel": path(c, "ProfilePanel"),
        "Setting_Pannel": path(c, "SettingPanel"),
        "LevelSelection_Pannel_Driving": path(c, "LevelPanel"),
        "ModeSelection_Pannel": path(c, "ModePanel"),
        "Garage_Pannel": path(c, "GaragePanel"),
        "Loading_Pannel": path(c, "LoadingPanel"),
        "LoadingAd_Pannel": path(c, "LoadingAdPanel"),
        "LeftDrive": path(c, "SettingPanel", "LeftDrive"),
        "RightDrive": path(c, "SettingPanel", "RightDrive"),
        "PlayButton": path(c, "GaragePanel", "PlayButton"),
        "SoundOn": path(c, "SettingPanel", "SoundOn"),
        "SoundOff": path(c, "SettingPanel", "SoundOff"),
        "Tillt": path(c, "SettingPanel", "Tillt"),
        "Ster": path(c, "SettingPanel", "Ster"),
        "Both": path(c, "SettingPanel", "Both"),
        "Exit_Pannel": path(c, "ExitPanel"),
        "Levels": [path(c, "LevelPanel", "Level%d" % (i + 1)) for i in range(LEVELS)],
        "FaceMask_Button": [path(c, "ProfilePanel", "Face%d" % (i + 1)) for i in range(len(FACES))],
        "TotalCoin": [path(c, "MainPanel", "Coins"), path(c, "LevelPanel", "Coins"),
                      path(c, "GaragePanel", "Header", "Coins")],
        "DriverName": [path(c, "MainPanel", "DriverName"), path(c, "ProfilePanel", "DriverName")],
        "Click_Sound": CLICK,
        "Sound_Source": MENU,
        "SpeedText": path(c, "GaragePanel", "StatsBox", "SpeedText"),
        "AccelerationText": path(c, "GaragePanel", "StatsBox", "AccelerationText"),
        "PowerText": path(c, "GaragePanel", "StatsBox", "PowerText"),
        "PriceText": path(c, "GaragePanel", "StatsBox", "PriceText"),
        "SpeedSlider": path(c, "GaragePanel", "StatsBox", "SpeedSlider"),
        "AccelerationSlider": path(c, "GaragePanel", "StatsBox", "AccelerationSlider"),
        "PowerSlider": path(c, "GaragePanel", "StatsBox", "PowerSlider"),
        "SoundSlider": path(c, "SettingPanel", "SoundSlider"),
        "Face_Mask_Images": [path(c, "MainPanel", "MainAvatar", "Avatar"), path(c, "ProfilePanel", "Face")],
        "Face_Mask_Sprite": FACES,
        "PlayerName": path(c, "ProfilePanel", "NameInput"),
    }
    for k in range(5):
        fields["Vehicle%d" % (k + 1)] = path("Vehicle%d" % (k + 1))
    for k in range(4):
        fields["Buy%d" % (k + 2)] = path(c, "GaragePanel", "Buy%d" % (k + 2))
        fields["Vehicle%d_Price" % (k + 2)] = PRICES[k]
    return obj("MenuController", [{"type": "MainMenu", "fields": fields},
                                  {"type": "AudioSource", "fields": {"clip": CLICK}}])


def scene():
    canvas = obj("Canvas", [rect(size=(1280, 720))], [
        main_panel(), mode_panel(), level_panel(), garage_panel(), setting_panel(), profile_panel(),
        exit_panel(), loading_panel("LoadingAdPanel", "Loading video...", [0, 0, 0, 0.94]),
        loading_panel("LoadingPanel", "Loading...", [0.08, 0.07, 0.05, 1]),
    ])
    showroom = [
        scene_build.menu_camera("GarageCamera", (0, 2.4, -8), (12, 0, 0)),
        scene_build.menu_dune(),
    ]
    models = [vehicle_model(k) for k in range(5)]
    music = obj("Music", [{"type": "MusicPlayer", "fields": {
        "clip": "music/menu_theme.wav", "volumeSlider": "/Canvas/SettingPanel/MusicSlider"}}])
    return {"name": "Main", "objects": [controller()] + showroom + models + [canvas, music]}


# Root objects this script once made and no longer does: dropped, not kept.
RETIRED = {"Showroom"}


def keep_foreign_roots(generated):
    """Appends the root objects of the current file that the generator does not own."""
    try:
        with open(OUT) as f:
            current = json.load(f)
    except (OSError, ValueError):
        return generated
    ours = {o["name"] for o in generated["objects"]} | RETIRED
    generated["objects"] += [o for o in current.get("objects", []) if o.get("name") not in ours]
    return generated


if __name__ == "__main__":
    result = keep_foreign_roots(scene())
    with open(OUT, "w") as f:
        json.dump(result, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(OUT))
