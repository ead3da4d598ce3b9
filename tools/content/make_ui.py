"""The game's screens and heads-up widgets for the scene written by make_scene.py: one canvas
"Menus" holding the home screen, the lobby, the in-game screen (back button, ranking panel, arrows,
rescue prompt, combo text), the end-of-game screen (rank badge, kill counter, the hidden unlock
panel) and the praise word. Sizes are canvas units of the 1248 x 2688 portrait reference.
"""

INK = "#1d2340"
GREEN, GREEN_DARK = "#3ddc84", "#1f8f52"
BLUE, BLUE_DARK = "#4da3ff", "#215fb2"
GREY = "#8c93ad"
PANEL = "#1d2340cc"


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                 "pivot": list(pivot), "anchoredPosition": list(pos),
                                                 "sizeDelta": list(size)}}


def full():
    return rect((0, 0), (1, 1))


def text(value, size, color="#ffffff", outline=0.12, cid=None, align="Center"):
    c = {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "outlineWidth": outline,
                                    "outlineColor": INK, "raycastTarget": False, "alignment": align}}
    if cid:
        c["id"] = cid
    return c


def image(color, shape="Rect", radius=0, border=0, border_color=INK, cid=None, raycast=True, **more):
    fields = {"color": color, "shape": shape, "raycastTarget": raycast}
    if radius:
        fields["cornerRadius"] = radius
    if border:
        fields["borderWidth"] = border
        fields["borderColor"] = border_color
    fields.update(more)
    c = {"type": "Image", "fields": fields}
    if cid:
        c["id"] = cid
    return c


def button(name, cid, anchor, pos, size, label, color, dark, label_size=None, label_id=None, active=True):
    o = {"name": name, "components": [rect(anchor, anchor, pos, size),
                                      image(color, "RoundedRect", min(size) * 0.3, 10, dark),
                                      {"type": "Button", "id": cid, "fields": {"pressedTint": "#c8c8c8"}}],
         "children": [{"name": "Label", "components": [full(), text(label, label_size or size[1] * 0.5,
                                                                     cid=label_id)]}]}
    if not active:
        o["active"] = False
    return o


def home_screen():
    return {"name": "MenuHome", "id": "menuHome",
            "components": [full(), {"type": "MenuHome", "fields": {
                "bPlay": {"ref": "bPlay"}, "bSetting": {"ref": "bSetting"}, "bonuses": {"ref": "bonusPanel"}}}],
            "children": [
                {"name": "Title", "components": [rect((0.5, 1), (0.5, 1), (0, -300), (1100, 260)),
                                                 text("BRAWL ISLE", 180)]},
                {"name": "Subtitle", "components": [rect((0.5, 1), (0.5, 1), (0, -470), (1100, 120)),
                                                    text("Last one standing wins", 72, "#fff3b0")]},
                button("bSetting", "bSetting", (1, 1), (-130, -130), (170, 170), "...", "#ffffffdd", INK, 90),
                # Room for the pre-game bonus offer (two bonus cards), shown by the bonus panel when it
                # comes; hidden until then.
                {"name": "Bonuses", "id": "bonusPanel", "active": False,
                 "components": [rect((0.5, 0), (0.5, 0), (0, 900), (1100, 520)), image(PANEL, "RoundedRect", 60)]},
                button("bPlay", "bPlay", (0.5, 0), (0, 450), (760, 250), "PLAY", GREEN, GREEN_DARK, 140)]}


def lobby_screen():
    return {"name": "MenuWaitingForPlayers", "id": "menuLobby", "active": False,
            "components": [full(), {"type": "MenuWaitingForPlayers", "fields": {
                "bBack": {"ref": "lobbyBack"}, "description": {"ref": "lobbyText"}, "dots": {"ref": "lobbyDots"}}}],
            "children": [
                {"name": "Card", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (1000, 560)),
                                                image(PANEL, "RoundedRect", 60)],
                 "children": [
                     {"name": "Description", "components": [rect((0.5, 1), (0.5, 1), (0, -170), (900, 160)),
                                                            text("Waiting for players", 90, cid="lobbyText")]},
                     {"name": "Dots", "components": [rect((0.5, 0), (0.5, 0), (0, 170), (900, 160)),
                                                     text("", 140, "#fff3b0", cid="lobbyDots")]}]},
                button("bBack", "lobbyBack", (0, 1), (150, -130), (220, 150), "BACK", GREY, INK, 60)]}


def score_row():
    """One ranking row: the place on a dark tab, then the name, on a strip in the fighter's colour."""
    return {"name": "PlayerScore", "id": "scoreRowObject",
            "components": [dict(rect((0, 1), (0, 1), (0, 0), (400, 86), (0, 1)), id="rowRect"),
                           image("#ffffff", "RoundedRect", 30, 6, INK, cid="rowBg", raycast=False),
                           {"type": "PlayerScore", "fields": {"rt": {"ref": "rowRect"}, "bg": {"ref": "rowBg"},
                                                              "textName": {"ref": "rowName"},
                                                              "textRanking": {"ref": "rowRank"}}}],
            "children": [
                {"name": "Place", "components": [rect((0, 0), (0, 1), (50, 0), (86, -14)),
                                                 image(INK, "Circle", raycast=False)],
                 "children": [{"name": "Text", "components": [full(), text("1", 50, cid="rowRank")]}]},
                {"name": "Name", "components": [rect((0, 0), (1, 1), (50, 0), (-110, 0)),
                                                text("Name", 50, cid="rowName", align="Left")]}]}


def arrow_template():
    """An enemy marker: a disc in the enemy's colour with its initials, and a pointer on top. Its
    pivot lies above the disc, on the border point, so the whole marker stays inside the screen."""
    return {"name": "ArrowTemplate", "id": "arrowTemplate", "active": False,
            "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (130, 130), (0.5, 1.6)),
                           image("#ffffff", "Circle", border=8, raycast=False)],
            "children": [
                {"name": "Pointer", "rotation": [0, 0, 90],
                 "components": [rect((0.5, 1), (0.5, 1), (0, 30), (60, 70)),
                                image("#ffffff", "Arrow", 8, 6, INK, raycast=False)]},
                {"name": "Initials", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (130, 130)),
                                                    text("AB", 56)]}]}


def rescue_prompt():
    return {"name": "UIRescue", "id": "rescue", "active": False,
            "components": [full(), image("#0b0f1fb0"),
                           {"type": "UIRescue", "fields": {"iGauge": {"ref": "rescueGauge"},
                                                           "tNumber": {"ref": "rescueNumber"},
                                                           "bYes": {"ref": "rescueYes"},
                                                           "bNoThanks": {"ref": "rescueNo"}}}],
            "children": [
                {"name": "Title", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 700), (1100, 200)),
                                                 text("CONTINUE?", 150, "#fff3b0")]},
                {"name": "GaugeBack", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 230), (560, 560)),
                                                     image("#ffffff30", "Circle", raycast=False)]},
                {"name": "Gauge", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 230), (560, 560)),
                                                 image("#ff5a5f", "Circle", cid="rescueGauge", raycast=False,
                                                       fillMethod="Radial", fillAmount=1)]},
                {"name": "Inner", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 230), (430, 430)),
                                                 image(INK, "Circle", raycast=False)],
                 "children": [{"name": "Number", "components": [full(), text("5", 260, cid="rescueNumber")]}]},
                button("bYes", "rescueYes", (0.5, 0.5), (0, -330), (900, 230), "REVIVE  (AD)", GREEN, GREEN_DARK, 100),
                button("bNoThanks", "rescueNo", (0.5, 0.5), (0, -580), (560, 140), "No thanks", GREY, INK, 64)]}


def game_screen():
    return {"name": "MenuGame", "id": "menuGame", "active": False,
            "components": [full(), {"type": "MenuGame", "fields": {
                "uiScorePanel": {"ref": "scorePanel"}, "uiArrows": {"ref": "arrows"}, "bBack": {"ref": "gameBack"},
                "uiRescue": {"ref": "rescue"}, "comboText": {"ref": "combo"}, "joystick": {"ref": "dynamicJoystick"}}}],
            "children": [
                # The arrows' container sits on the reference centre: mid-width, 40 % of the height.
                {"name": "UIArrows", "components": [rect((0.5, 0.4), (0.5, 0.4), (0, 0), (0, 0)),
                                                    {"type": "UIArrows", "id": "arrows",
                                                     "fields": {"arrowPrefab": {"ref": "arrowTemplate"}}}]},
                arrow_template(),
                button("bBack", "gameBack", (0, 1), (120, -110), (170, 130), "<", "#ffffffdd", INK, 90),
                {"name": "UiScorePanel", "components": [rect((0, 1), (0, 1), (40, -220), (400, 600), (0, 1)),
                                                        {"type": "UiScorePanel", "id": "scorePanel",
                                                         "fields": {"pfPlayerScore": {"ref": "scoreRowObject"}}}],
                 "children": [score_row()]},
                {"name": "ComboText", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 500), (1000, 200)),
                                                     text("", 120, "#fff3b0"), {"type": "ComboText", "id": "combo"}]},
                rescue_prompt()]}


def kill_counter():
    def slider(name, sid, fill_id, color, active_fill):
        # Drawn at 1/33 of its size: the panel's animation scales it by 33.
        return {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (24, 2.2)),
                                             {"type": "Slider", "id": sid, "fields": {
                                                 "fillImage": {"ref": fill_id}, "interactable": False,
                                                 "maxValue": 7}}],
                "children": [
                    {"name": "Back", "components": [full(), image("#ffffff40", "RoundedRect", 1.1, raycast=False)]},
                    {"name": "Fill", "components": [full(), image(color, "RoundedRect", 1.1, cid=fill_id,
                                                                  raycast=False, fillMethod="Horizontal",
                                                                  fillAmount=active_fill)]}]}
    return {"name": "MenuKillCounter", "id": "killCounterObject",
            "components": [rect((0.5, 0), (0.5, 0), (0, 900), (1000, 300)),
                           {"type": "MenuKillCounter", "id": "killCounter", "fields": {
                               "oldSlider": {"ref": "oldSlider"}, "newSlider": {"ref": "newSlider"},
                               "description": {"ref": "killText"}}}],
            "children": [
                {"name": "Title", "components": [rect((0.5, 1), (0.5, 1), (0, -30), (1000, 100)),
                                                 text("KILLS FOR A NEW WEAPON", 60)]},
                {"name": "Gauge", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (0, 0))],
                 "children": [slider("NewSlider", "newSlider", "newFill", "#ffcf3d", 0),
                              slider("OldSlider", "oldSlider", "oldFill", "#ff5a5f", 0)]},
                {"name": "Description", "components": [rect((0.5, 0), (0.5, 0), (0, 20), (1000, 90)),
                                                       text("", 56, "#fff3b0", cid="killText")]}]}


def end_screen():
    return {"name": "MenuWin", "id": "menuWin", "active": False,
            "components": [full(), {"type": "MenuWin", "fields": {
                "menuKillCounter": {"ref": "killCounter"}, "menuRank": {"ref": "menuRank"},
                "menuUnlock": {"ref": "menuUnlock"}, "bNext": {"ref": "winNext"}}}],
            "children": [
                {"name": "Backdrop", "components": [full(), image("#0b0f1f80", raycast=False)]},
                {"name": "MenuRank", "active": False,
                 "components": [full(), {"type": "MenuRank", "id": "menuRank", "fields": {
                     "bNextRank": {"ref": "nextRank"}, "rank": {"ref": "rankBadge"}}}],
                 "children": [
                     {"name": "Title", "components": [rect((0.5, 1), (0.5, 1), (0, -380), (1100, 200)),
                                                      text("YOUR PLACE", 120, "#fff3b0")]},
                     {"name": "Rank", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 350), (640, 640)),
                                                     image("#ffffff", "Rect", cid="rankBadge", raycast=False)]},
                     button("bNextRank", "nextRank", (0.5, 0), (0, 450), (760, 250), "Next", BLUE, BLUE_DARK, 130)]},
                kill_counter(),
                {"name": "MenuUnlock", "active": False,
                 "components": [full(), {"type": "MenuUnlock", "id": "menuUnlock"}]},
                button("bNext", "winNext", (0.5, 0), (0, 200), (400, 120), "Next", GREY, INK, 60, active=False)]}


def menus():
    """The canvas and every screen; the praise word sits on top of them all."""
    return {"name": "Menus", "components": [full(), {"type": "Canvas"}],
            "children": [home_screen(), lobby_screen(), game_screen(), end_screen(),
                         {"name": "Message", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 650), (1100, 260)),
                                                            text("", 170, "#ffe14d", 0.14, cid="messageText")]}]}
