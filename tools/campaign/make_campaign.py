#!/usr/bin/env python3
"""Writes the campaign: every map with its levels, the level tuning table, the
palette with the icon catalogues, and the area prefabs the levels are built
from.

Standard library only. Output is byte-identical on every run: each level has
its own seeded generator, geometry is computed in exact fractions and printed
with fixed rounding, and every container is written in a fixed order.

  content/campaign/campaign.json   GameManager: the list of maps, their levels
                                   and cameras
  content/campaign/maps.json       the Maps root, including every map file
  content/campaign/map_NN.json     one map: its background and, per level, the
                                   playable view (LevelManager and areas) and
                                   the passive view (one marker per area)
  content/campaign/tuning.json     SoldierCountData: one row per map
  content/campaign/colors.json     ColorManager: palette and icon catalogues
  content/prefabs/*_area.json      the player, opponent and neutral areas
  content/prefabs/marker.json      a passive view's area marker

Usage: python3 tools/campaign/make_campaign.py [content-folder] [--layout N]
"""

import argparse
import json
import math
import os
import random
import sys
from fractions import Fraction

# --- the campaign's shape ------------------------------------------------------

MAP_COUNT = 28
# Three-level maps come at these positions of every run of seven, so the first
# map is short and 100 levels fill 28 maps (12 of three, 16 of four).
SHORT_MAPS = (0, 2, 4)


def levels_in_map(m):
    return 3 if m % 7 in SHORT_MAPS else 4


LEVEL_COUNT = sum(levels_in_map(m) for m in range(MAP_COUNT))

# (overall index of the last level, sides) for each run of levels with the
# same number of sides; the levels after the last run have 7. Past the
# gentle levels every run starts with a map (levels 11, 29, 47 and 72), so a
# map's levels share their sides as they share their tuning row.
SIDE_RUNS = ((1, 2), (9, 3), (27, 4), (45, 5), (70, 6))
# The levels (overall index) that may stay gentle: two sides, where the
# opponent's discovery finds only itself and it never attacks.
GENTLE_LEVELS = 2
MOST_SIDES = 7


def side_run(level):
    """(first, last, sides) of the run of levels the level belongs to."""
    first = 0
    for last, sides in SIDE_RUNS:
        if level <= last:
            return first, last, sides
        first = last + 1
    return first, LEVEL_COUNT - 1, MOST_SIDES


def sides_at(level):
    """Sides (the player and the opponents) of the level with this overall
    index. Two sides never attack on their own (an opponent discovers only
    itself), which makes the first two levels a gentle lesson; from the
    third level on an opponent comes for the player."""
    return side_run(level)[2]


def areas_at(level, sides):
    """Areas grow with the sides: every area's discovery needs sides - 1
    areas near it (itself among them). The second half of each run of equal
    sides has one neutral area more; without it the matches grew shorter
    along the run (the player's upgrades outgrow the tuning rows) until the
    next opponent came."""
    if level < len(OPENING_AREAS):
        return OPENING_AREAS[level]
    first, last, _ = side_run(level)
    extra = 1 if 2 * level > first + last else 0
    return min(13, max(4, 2 * sides - 1 + extra))


# Areas of the first ten levels. By the rule above levels 1 to 4 came out as
# two pairs of near twins; here neighbours differ by one area, and the
# three-side levels still grow from five to seven along their run.
OPENING_AREAS = (4, 5, 5, 6, 5, 6, 6, 7, 6, 7)


# --- geometry (world units) -----------------------------------------------------

# Every level's land is a 9 x 14 rectangle centred on its view; the views of a
# map stand in a 2 x 2 grid (three-level maps leave the top right empty and put
# their last level in the middle).
LAND_W = 9
LAND_H = 14
CELL_X = Fraction(11, 2)
CELL_Y = Fraction(17, 2)
CELLS = {
    3: ((-CELL_X, -CELL_Y), (CELL_X, -CELL_Y), (0, CELL_Y)),
    4: ((-CELL_X, -CELL_Y), (CELL_X, -CELL_Y), (CELL_X, CELL_Y), (-CELL_X, CELL_Y)),
}
# The close view: the land fills the width, the HUD gets the top 2.6 units.
CAMERA_SIZE = 8.6
CAMERA_RAISE = 1

# Area slots: a hexagonal grid of 13 places (rows of 3, 2, 3, 2, 3); a level
# takes some of them and jitters each, keeping every two areas apart.
SLOT_ROWS = (-5.2, -2.5, 0.2, 2.9, 5.6)
SLOT_WIDE = (-3.2, 0.0, 3.2)
SLOT_NARROW = (-1.6, 1.6)
JITTER = 0.45
MIN_DISTANCE = 2.4

# A discovery circle grows at 5 units a second from the area's own radius
# until it has reached sides - 1 contact circles. It must be done before the
# match begins (the start-up sequence and the zoom take 1.5 s), because
# while it grows it is also the area's pointer circle.
GROWTH_RATE = 5
SETTLE_SECONDS = 1.0

ICON_SIZE = 1.9
# The full marker sits at the icon's right shoulder: above the icon it went
# under the HUD's top bar on the top row of areas.
FULL_BADGE = [1.0, 0.3]
# The area's own circle: pointer, point queries and discovery. The contact
# circle lies inside it, so the discovery records its own area first.
AREA_RADIUS = 0.85
CONTACT_RADIUS = 0.55
assert CONTACT_RADIUS < AREA_RADIUS and 2 * AREA_RADIUS + 0.5 < MIN_DISTANCE

# --- colours --------------------------------------------------------------------

# name, territory light, territory dark, icon and soldiers, strength bar.
# Roles the game fixes: 0 blue (the player's default), 3 green, 4 orange,
# 6 red, 9 grey (the neutral areas' colour). Entries 0 to 2, the grey one and
# the last are never drawn for opponents, so 0 to 2 never meet each other and
# the last (lime) is a spare. Every two entries that can meet on a level are
# at least 20 apart in CIEDE2000 in their main colour, their light and dark
# territory shades and the shade half way (the content checks hold them to
# it); the lightness of the shades is spread as well as their hue, so brown
# and plum take a darker land than gold and teal.
PALETTE = (
    ("blue", "#70b4e5", "#2b59ff", "#3f7ff0", "#3f7ff0"),
    ("teal", "#43ced2", "#00536e", "#37cdbc", "#37cdbc"),
    ("violet", "#a5abf9", "#1e36d3", "#7e67ef", "#7e67ef"),
    ("green", "#6ec074", "#015c13", "#209a1b", "#209a1b"),
    ("orange", "#f8af33", "#dc7226", "#f08335", "#f08335"),
    ("gold", "#e9f731", "#ac9801", "#dfc223", "#dfc223"),
    ("red", "#f76140", "#a80605", "#ce0c23", "#ce0c23"),
    ("pink", "#ffb0c3", "#c4257d", "#f279b1", "#f279b1"),
    ("brown", "#907850", "#3a2a04", "#6a4100", "#6a4100"),
    ("grey", "#f0f0f0", "#999999", "#7a7a7a", "#7a7a7a"),
    ("plum", "#a9658d", "#3d0a1c", "#820758", "#820758"),
    ("lime", "#d7ee9a", "#5e7f0c", "#a6ce39", "#a6ce39"),
)
NEUTRAL_GROUND = "#999999"
PLAYER_ICONS = ["area_%d" % i for i in range(10)]
SOLDIER_ICONS = ["soldier_%d" % i for i in range(10)]
OPPONENT_ICON = "area_enemy"
# Side k's keep, which its passive markers show.
OPPONENT_ICONS = [OPPONENT_ICON] + ["area_enemy_%d" % k for k in range(2, 7)]
# Side k's soldier figure: an opponent area's own sprite, which its waves
# wear; the area's Keep child draws the side's keep for it (SideKeep).
# Side 1 keeps the prefab's.
OPPONENT_FIGURES = ["soldier_side_%d" % k for k in range(1, 7)]
NEUTRAL_ICON = "area_neutral"
# Tints of the map pictures, in turn, so neighbouring maps look different.
BACKGROUNDS = ("#ffffff", "#eef8ff", "#fff6e8", "#f1fff0", "#fbf1ff")
# Chapters: runs of maps with a land of their own (tools/art draws one
# picture per chapter).
MAPS_PER_CHAPTER = 4
CHAPTERS = 7


def background(m):
    """The picture and tint of map m: its chapter's land, lightly tinted in
    turn within the chapter."""
    chapter = min(m // MAPS_PER_CHAPTER, CHAPTERS - 1)
    sprite = "map_background" if chapter == 0 else "map_background_%d" % chapter
    return sprite, BACKGROUNDS[m % len(BACKGROUNDS)] if chapter == 0 else BACKGROUNDS[(m % MAPS_PER_CHAPTER) % 2]


GREY = 9
OPPONENT_COLOURS = [c for c in range(3, len(PALETTE) - 1) if c != GREY]


def opponent_preview(side):
    """The palette entry a passive marker of an opponent shows before the level
    is played (the real colour is drawn when the level is loaded)."""
    return OPPONENT_COLOURS[(side - 1) % len(OPPONENT_COLOURS)]


# --- tuning ---------------------------------------------------------------------


# (x, strength) at points along the campaign, x = map / last map; between
# them the strength runs straight. Without upgrades the bot wins nearly every
# match at 0.2 and none at 0.85 on seven sides. The points were set from
# balance reports: a straight curve held the middle maps too easy (five and
# six sides win most matches at 0.55) and the first four-side maps too hard,
# and the seventh side adds weight of its own, so the last third rises little.
STRENGTH_POINTS = ((0, "0.25"), ("0.2", "0.39"), ("0.3", "0.45"), ("0.4", "0.55"), ("0.55", "0.68"),
                   ("0.7", "0.75"), ("0.85", "0.775"), (1, "0.80"))


def strength(m):
    """Where map m's row stands between the first map's (0) and the old
    last map's (1). The first map stays at 0, so the lesson's level is won
    by one drag, and the second is halfway to the curve."""
    x = Fraction(m, MAP_COUNT - 1)
    points = [(Fraction(a), Fraction(b)) for a, b in STRENGTH_POINTS]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x <= x1:
            curve = y0 + (y1 - y0) * (x - x0) / (x1 - x0)
            break
    return curve * min(Fraction(1), Fraction(m, 2))


def tuning_row(m):
    """Row of map m. Everything grows along the campaign: neutral garrisons,
    the opponents' start, cap and rate, and the player's cap."""
    t = strength(m)
    return {
        "EmptyPlayerSoldierCount": round(5 + 15 * t),
        "EnemyStartSoldierCount": round(3 + 27 * t),
        "EnemyMaxSoldierCount": round(20 + 60 * t),
        "EnemySpawnTime": round(float(Fraction(1, 2) + Fraction(13, 10) * t), 2),
        "MyMaxSoldierCount": round(40 + 60 * t),
    }


# Soldiers the rescue drops around each marked rival area.
SUPPORT_SOLDIERS = 35
# How many rival areas a rescue marks and turns: the player's lost start and
# the keep of the opponent placed nearest it. Turning every keep but the last
# side's won all rescued matches in a balance sample, and cutting the drop
# to nothing still won 85 %; with two areas the bot won 78 % after a rescue,
# with one 20 %.
RESCUE_AREAS = 2


# --- level layout ---------------------------------------------------------------

# How near the player's start the opponents that come for it are placed:
# within this the player is among the first areas their discovery reaches.
HUNTER_REACH = 5.8


def slots():
    out = []
    for row, y in enumerate(SLOT_ROWS):
        for x in SLOT_WIDE if row % 2 == 0 else SLOT_NARROW:
            out.append((x, y))
    return out


def pick(rng, count):
    return min(int(rng.random() * count), count - 1)


def distance(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def settle_seconds(sites, sides):
    """How long the slowest area's discovery circle grows."""
    if sides <= 2:
        return 0.0
    slowest = 0.0
    for i, a in enumerate(sites):
        others = sorted(distance(a, b) for j, b in enumerate(sites) if j != i)
        reach = others[sides - 3] - CONTACT_RADIUS - AREA_RADIUS
        slowest = max(slowest, reach / GROWTH_RATE)
    return slowest


def discovery(sites, sides):
    """Each area's discovery list as the game fills it: its own contact
    circle first, then the nearest others until sides - 1 are recorded."""
    lists = []
    for i, a in enumerate(sites):
        others = sorted((distance(a, b), j) for j, b in enumerate(sites) if j != i)
        lists.append([i] + [j for _, j in others[: max(0, sides - 2)]])
    return lists


def hunters(sites, sides):
    """The opponents whose discovery reaches the player's start first: their
    first search picks it. (The content checks ask less, that the start is
    in some opponent's list at all; one with a neutral area before it in the
    list can stall on that area while the player sits idle.)"""
    lists = discovery(sites, sides)
    return [k for k in range(1, sides) if len(lists[k]) > 1 and lists[k][1] == 0]


def hunters_wanted(level, sides):
    """Opponents that must reach the player's start: none on the gentle
    levels, then one, and two from five sides on, so an idle player falls
    within four minutes even with the upgrades of a steady run."""
    if level < GENTLE_LEVELS:
        return 0
    assert sides >= 3, "level %d: past the gentle levels every level needs an opponent that attacks" % (level + 1)
    return 1 if sides < 5 else 2


# Which good layout of its sequence each level takes (level number -> how
# many to pass over; absent means the first). The layout weighs as much as
# the tuning row: at one row, levels beside each other ranged from 0 to 100 %
# won without upgrades. tools/balance/pick_layouts.py writes the file: it
# plays the first good layouts of every level, with no upgrades and with a
# steady player's, and keeps the one nearest the campaign's curve.
LAYOUTS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layouts.json")


def read_layout_skips(path=LAYOUTS_FILE):
    if not os.path.exists(path):
        return {}
    try:
        with open(path, encoding="utf-8") as source:
            picked = json.load(source)["picked"]
        skips = {int(level): int(skip) for level, skip in picked.items()}
    except (OSError, ValueError, KeyError, TypeError, AttributeError) as error:
        sys.exit("%s: not a layout record (%s: %s); pick the layouts again or restore it from git"
                 % (path, type(error).__name__, error))
    bad = [level for level, skip in skips.items() if level < 1 or skip < 0]
    if bad:
        sys.exit("%s: level %d: expected a level from 1 and a skip of 0 or more" % (path, bad[0]))
    return skips


# Set by main: the skips of layouts.json, or one skip for every level.
LAYOUT_SKIPS = {}
EVERY_LEVEL_SKIP = None


def place_areas(level, count, sides):
    """Area centres (exact to 0.01) in side order: the player's start, one per
    opponent, then the neutral areas. A good layout is one whose discovery
    settles in time and, past the gentle levels, lets enough opponents reach
    the player; the level takes the first good one of its own sequence, or
    a later one where layouts.json says so."""
    wanted = hunters_wanted(level, sides)
    skip = EVERY_LEVEL_SKIP if EVERY_LEVEL_SKIP is not None else LAYOUT_SKIPS.get(level + 1, 0)
    for attempt in range(3000):
        sites = layout(random.Random(7919 * (level + 1) + attempt), count, sides, wanted)
        plain = [(float(x), float(y)) for x, y in sites]
        if settle_seconds(plain, sides) <= SETTLE_SECONDS and len(hunters(plain, sides)) >= wanted:
            if skip == 0:
                return sites
            skip -= 1
    raise RuntimeError("level %d: no layout settles its discovery in time with %d opponents reaching the player"
                       % (level + 1, wanted))


def layout(rng, count, sides, near):
    free = slots()
    # The player starts in the bottom row. The first `near` opponents take
    # places close enough that the player is among the areas their discovery
    # finds; the others take the places farthest from everyone chosen so
    # far; the neutral areas fill in between, nearest the player first so
    # the early targets are close.
    bottom = [s for s in free if s[1] == SLOT_ROWS[0]]
    chosen = [bottom[pick(rng, len(bottom))]]
    free.remove(chosen[0])
    for k in range(1, sides):
        if k <= near:
            candidates = [s for s in free if distance(s, chosen[0]) <= HUNTER_REACH]
        else:
            best = max(min(distance(s, c) for c in chosen) + rng.random() * 0.5 for s in free)
            candidates = [s for s in free if min(distance(s, c) for c in chosen) + 0.5 >= best]
        spot = candidates[pick(rng, len(candidates))]
        chosen.append(spot)
        free.remove(spot)
    rng.shuffle(free)
    free = free[: count - sides]
    free.sort(key=lambda s: (distance(s, chosen[0]), s))
    chosen.extend(free)

    placed = []
    for x, y in chosen:
        for _ in range(200):
            p = (round(x + (rng.random() * 2 - 1) * JITTER, 2), round(y + (rng.random() * 2 - 1) * JITTER, 2))
            if all(distance(p, q) >= MIN_DISTANCE for q in placed):
                break
        else:
            p = (x, y)
        assert all(distance(p, q) >= MIN_DISTANCE for q in placed), p
        placed.append(p)
    return [(Fraction(str(x)), Fraction(str(y))) for x, y in placed]


def clip(polygon, a, b):
    """The part of a convex polygon nearer to site a than to site b."""
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    normal = (b[0] - a[0], b[1] - a[1])

    def side(p):
        return (p[0] - mid[0]) * normal[0] + (p[1] - mid[1]) * normal[1]

    out = []
    for i, p in enumerate(polygon):
        q = polygon[(i + 1) % len(polygon)]
        sp, sq = side(p), side(q)
        if sp <= 0:
            out.append(p)
        if (sp < 0 < sq) or (sq < 0 < sp):
            t = sp / (sp - sq)
            out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
    return out


def tidy(polygon):
    """Drops repeated and collinear corners (exact arithmetic)."""
    points = []
    for p in polygon:
        if not points or points[-1] != p:
            points.append(p)
    if len(points) > 1 and points[0] == points[-1]:
        points.pop()
    changed = True
    while changed and len(points) > 3:
        changed = False
        for i in range(len(points)):
            a, b, c = points[i - 1], points[i], points[(i + 1) % len(points)]
            if (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) == 0:
                points.pop(i)
                changed = True
                break
    return points


def territories(sites):
    """Voronoi cells of the sites clipped to the land: they tile it exactly."""
    hw, hh = Fraction(LAND_W, 2), Fraction(LAND_H, 2)
    land = [(-hw, -hh), (hw, -hh), (hw, hh), (-hw, hh)]
    cells = []
    for i, a in enumerate(sites):
        cell = land
        for j, b in enumerate(sites):
            if i != j:
                cell = clip(cell, a, b)
        cells.append(tidy(cell))
    return cells


def num(value, places=3):
    """A number for the JSON: fixed rounding, integers without a fraction."""
    rounded = round(float(value), places)
    if rounded == int(rounded):
        return int(rounded)
    return rounded


def local_polygon(cell, centre):
    # Corners are rounded in level space first, so a corner shared by two
    # territories is the same point in both whichever area it is stored under.
    out = []
    for p in cell:
        wx = Fraction(round(p[0] * 1000), 1000)
        wy = Fraction(round(p[1] * 1000), 1000)
        out.append([num(wx - centre[0]), num(wy - centre[1])])
    return out


# --- content ---------------------------------------------------------------------


def level_plan():
    """(map, level in map, overall index) for every level, in campaign order."""
    plan = []
    overall = 0
    for m in range(MAP_COUNT):
        for level in range(levels_in_map(m)):
            plan.append((m, level, overall))
            overall += 1
    return plan


def map_name(m):
    return "Map%02d" % m


def area_names(sides, count):
    return ["Player"] + ["Opponent%d" % s for s in range(1, sides)] + ["Neutral%d" % n for n in range(1, count - sides + 1)]


def build_level(m, level, overall):
    sides = sides_at(overall)
    count = areas_at(overall, sides)
    sites = place_areas(overall, count, sides)
    cells = territories(sites)
    names = area_names(sides, count)
    cx, cy = CELLS[levels_in_map(m)][level]
    prefix = "Maps/%s/Level%d/" % (map_name(m), level)

    areas, markers = [], []
    for i, (site, cell, name) in enumerate(zip(sites, cells, names)):
        position = [num(site[0]), num(site[1])]
        polygon = local_polygon(cell, site)
        ground = {"type": "SpriteRenderer", "polygon": polygon}
        area = {"name": name}
        if i == 0:
            area["prefab"] = "PlayerArea"
            icon, tint, ground_colour = PLAYER_ICONS[0], PALETTE[0][3], PALETTE[0][1]
        elif i < sides:
            area["prefab"] = "OpponentArea"
            area["tag"] = "Side%d" % i
            entry = PALETTE[opponent_preview(i)]
            icon, tint, ground_colour = OPPONENT_ICONS[(i - 1) % len(OPPONENT_ICONS)], entry[3], entry[1]
            figure = OPPONENT_FIGURES[(i - 1) % len(OPPONENT_FIGURES)]
        else:
            area["prefab"] = "NeutralArea"
            icon, tint, ground_colour = NEUTRAL_ICON, "#ffffff", NEUTRAL_GROUND
        area["position"] = position
        if 0 < i < sides:
            area["components"] = [{"type": "SpawnSoldier", "PlayerIndex": i}]
            if figure != OPPONENT_FIGURES[0]:
                area["components"].append({"type": "SpriteRenderer", "sprite": figure})
        area["overrides"] = [{"path": "Territory", "components": [ground]}]
        areas.append(area)
        # The marker prefab is a neutral area's; the others set their look.
        marker = {"name": name, "prefab": "Marker", "position": position}
        if icon != NEUTRAL_ICON:
            marker["components"] = [{"type": "SpriteRenderer", "sprite": icon, "color": tint}]
            ground = dict(ground, color=ground_colour)
        marker["overrides"] = [{"path": "Ground", "components": [ground]}]
        markers.append(marker)

    # The tutorial finger points at the nearest area the player does not own.
    target = min(range(1, count), key=lambda k: (distance(sites[k], sites[0]), k))
    playable = {
        "name": "Level%d" % level, "active": False, "position": [num(cx), num(cy)],
        "components": [{
            "type": "LevelManager",
            "Players": [prefix + names[k] for k in range(sides)],
            "TargetEmptyMap": prefix + names[target],
        }],
        "children": areas,
    }
    passive = {"name": "Passive%d" % level, "position": [num(cx), num(cy)], "children": markers}
    view = {
        "playable": "Maps/%s/Level%d" % (map_name(m), level),
        "passive": "Maps/%s/Passive%d" % (map_name(m), level),
        "camera": [num(cx), num(cy + CAMERA_RAISE)],
        "sides": sides, "areas": count,
    }
    return playable, passive, view


def build_campaign():
    maps, records, summary = [], [], []
    plan = level_plan()
    for m in range(MAP_COUNT):
        sprite, tint = background(m)
        children = [{
            "name": "Background",
            "components": [{"type": "SpriteRenderer", "sprite": sprite, "size": [64, 64],
                            "color": tint, "sortingOrder": -100}],
        }]
        views = []
        for mm, level, overall in plan:
            if mm != m:
                continue
            playable, passive, view = build_level(m, level, overall)
            children += [playable, passive]
            views.append(view)
            summary.append((m, level, overall, view["sides"], view["areas"]))
        maps.append({"root": {"name": map_name(m), "active": False, "children": children}})
        records.append({
            "ActiveMap": [v["playable"] for v in views],
            "GrayMap": [v["passive"] for v in views],
            "levelManagers": [v["playable"] for v in views],
            "CamPos": [v["camera"] for v in views],
            "CamSize": [CAMERA_SIZE for _ in views],
        })
    # The maps are a root of their own, the scene's last: a lookup by bare
    # name walks the roots in order and need not search the whole campaign.
    campaign = {"root": {
        "name": "GameManager",
        "components": [{
            "type": "GameManager",
            "Levels": ["Maps/" + map_name(m) for m in range(MAP_COUNT)],
            "maps": records,
            "MenuTopBar": "Canvas/MainMenu/TopBar",
            "MenuBottomPanel": "Canvas/MainMenu/BottomPanel",
        }],
    }}
    roots = {"root": {"name": "Maps", "children": [{"include": "campaign/map_%02d.json" % m} for m in range(MAP_COUNT)]}}
    return campaign, roots, maps, summary


def colors():
    return {"root": {"name": "ColorManager", "components": [{
        "type": "ColorManager",
        "mapColors": [{"LightColor": e[1], "DarkColor": e[2], "IconColor": e[3], "BarColor": e[4]} for e in PALETTE],
        "PlayerIconSprite": PLAYER_ICONS,
        "SoldierIconSprite": SOLDIER_ICONS,
    }]}}


def tuning():
    return {"root": {"name": "SoldierCountData", "components": [{
        "type": "SoldierCountData",
        "soldierCounts": [tuning_row(m) for m in range(MAP_COUNT)],
        "SupportSoldiers": SUPPORT_SOLDIERS,
        "RescueAreas": RESCUE_AREAS,
    }]}}


def area_prefab(name, tag, layer, icon, tint, control, ground):
    """The area object as every part of the battle expects it. Children 0, 1,
    3 and 5 are read by index; 2 and 4 are found as the first label and the
    first image; the contact circle and the territory come after 5, so the
    territory can leave at start without shifting anything."""
    row = [(-0.45, 0.98), (-0.15, 1.06), (0.15, 1.06), (0.45, 0.98)]
    # An owned area names the soldier template; a neutral one gets its
    # capturer's.
    owned = any(c["type"] == "SpawnSoldier" for c in control)
    document = {"prefabs": ["prefabs/soldier.json"]} if owned else {}
    document["root"] = {
        "name": name, "tag": tag, "layer": layer,
        "components": [
            {"type": "SpriteRenderer", "sprite": icon, "size": [ICON_SIZE, ICON_SIZE], "color": tint, "sortingOrder": 10},
            {"type": "CircleShape", "radius": AREA_RADIUS},
            {"type": "Shake"},
            {"type": "FindTargetEnemy"},
        ] + control,
        "children": [
            # A white core in a dark casing reads on every land, from the
            # near-white grey of an empty neutral area to plum.
            {"name": "Line", "components": [
                {"type": "LineRenderer", "enabled": False, "width": 0.22, "color": "#ffffff", "sortingOrder": 8}],
             "children": [{"name": "Casing", "components": [
                 {"type": "LineRenderer", "enabled": False, "width": 0.36, "color": "#1b1f2ae6", "sortingOrder": 7},
                 {"type": "LineCasing", "Border": 0.07}]}]},
            {"name": "Arrow", "active": False, "children": [
                # The art points along +x; the arrow object looks along +y.
                {"name": "Head", "rotation": 90, "components": [
                    {"type": "SpriteRenderer", "sprite": "arrow", "size": [0.9, 0.9], "sortingOrder": 13}]}]},
            {"name": "Label", "position": [0, -1.2], "components": [
                {"type": "SpriteRenderer", "sprite": "bar", "size": [1.15, 0.5], "color": "#ffffffe6", "sortingOrder": 19},
                {"type": "Text", "text": "", "worldHeight": 0.42, "worldSize": [1.6, 0.5], "bold": True,
                 "color": "#1b1f2a", "sortingOrder": 20}]},
            {"name": "Points", "tag": "Points", "children": [
                {"name": "Point%d" % k, "position": [x, y]} for k, (x, y) in enumerate(row)]},
            {"name": "Full", "position": FULL_BADGE, "components": [
                {"type": "Image", "enabled": False, "sprite": "full_marker", "worldSize": [1.0, 1.0],
                 "raycastTarget": False, "sortingOrder": 21}]},
            {"name": "RedCircle", "active": False, "components": [
                {"type": "SpriteRenderer", "sprite": "ring", "size": [2.6, 2.6], "sortingOrder": 12}]},
            {"name": "Contact", "layer": 2, "components": [
                {"type": "CircleShape", "radius": CONTACT_RADIUS}, {"type": "CircleCollider"}]},
            {"name": "Territory", "components": [
                {"type": "SpriteRenderer", "color": ground[0], "sortingOrder": -10}, ground[1]]},
            # Last: it is read by no index, and every area has one, since
            # any area can fall to an opponent.
            {"name": "Keep", "components": [
                {"type": "SpriteRenderer", "enabled": False, "sprite": OPPONENT_ICON, "size": [ICON_SIZE, ICON_SIZE],
                 "sortingOrder": 10},
                {"type": "SideKeep", "Figures": OPPONENT_FIGURES, "Keeps": OPPONENT_ICONS}]},
        ],
    }
    return document


def prefabs():
    blue = PALETTE[0]
    first = opponent_preview(1)
    red = PALETTE[first]
    map_colour = lambda e: {"type": "MapColor", "FirstColor": e[1], "DarkColor": e[2], "IconColor": e[3], "BarColor": e[4]}
    row0 = tuning_row(0)
    return {
        "player_area.json": area_prefab("PlayerArea", "Player", 8, PLAYER_ICONS[0], blue[3], [
            {"type": "SpawnSoldier", "Soldier": "@Soldier", "Map": "Territory", "PlayerIndex": 0, "SoldierCount": 10,
             "MaxSoldierCount": row0["MyMaxSoldierCount"], "IsEnemy": False},
            {"type": "SelectArea"}], (blue[1], map_colour(blue))),
        "opponent_area.json": area_prefab("OpponentArea", "Side1", 6, OPPONENT_FIGURES[0], red[3], [
            {"type": "SpawnSoldier", "Soldier": "@Soldier", "Map": "Territory", "PlayerIndex": 1,
             "SoldierCount": row0["EnemyStartSoldierCount"], "MaxSoldierCount": row0["EnemyMaxSoldierCount"],
             "IsEnemy": True},
            {"type": "Enemy"}], (red[1], map_colour(red))),
        "neutral_area.json": area_prefab("NeutralArea", "Empty", 9, NEUTRAL_ICON, "#ffffff", [
            {"type": "EmptyArea", "Map": "Territory", "RedCircle": "RedCircle"}],
            (NEUTRAL_GROUND, {"type": "MapColor", "whichColor": 8})),
        "marker.json": {"root": {
            "name": "Marker",
            "components": [{"type": "SpriteRenderer", "sprite": NEUTRAL_ICON, "size": [ICON_SIZE, ICON_SIZE], "sortingOrder": 10}],
            "children": [{"name": "Ground", "components": [
                {"type": "SpriteRenderer", "color": NEUTRAL_GROUND, "sortingOrder": -10}]}],
        }},
    }


# --- writing --------------------------------------------------------------------


def is_points(value):
    return isinstance(value, list) and all(isinstance(p, list) and all(isinstance(c, (int, float)) for c in p) for p in value)


def dumps(value, indent=0, width=150):
    """JSON with short values and point lists on one line and long ones broken
    up, tabs as indentation: readable in a diff and fixed for a given value."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent * 4 <= width or not isinstance(value, (dict, list)) or not value or is_points(value):
        return flat
    pad = "\t" * (indent + 1)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 1, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + "\t" * indent + "]"
    items = [pad + json.dumps(k) + ": " + dumps(v, indent + 1, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + "\t" * indent + "}"


def write(path, value):
    text = dumps(value) + "\n"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def main():
    global LAYOUT_SKIPS, EVERY_LEVEL_SKIP
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Writes the campaign's content files.")
    parser.add_argument("content", nargs="?", default=os.path.join(here, "..", "..", "content"),
                        help="content folder to write into (default: content/)")
    parser.add_argument("--layout", type=int, metavar="N",
                        help="every level takes its good layout N (0 the first) instead of layouts.json's")
    options = parser.parse_args()
    if options.layout is not None and options.layout < 0:
        parser.error("--layout: expected 0 or more, got %d" % options.layout)
    EVERY_LEVEL_SKIP = options.layout
    LAYOUT_SKIPS = read_layout_skips()
    content = options.content
    campaign, roots, maps, summary = build_campaign()
    write(os.path.join(content, "campaign", "campaign.json"), campaign)
    write(os.path.join(content, "campaign", "maps.json"), roots)
    for m, document in enumerate(maps):
        write(os.path.join(content, "campaign", "map_%02d.json" % m), document)
    write(os.path.join(content, "campaign", "tuning.json"), tuning())
    write(os.path.join(content, "campaign", "colors.json"), colors())
    for name, document in prefabs().items():
        write(os.path.join(content, "prefabs", name), document)
    levels = len(summary)
    print("%d maps, %d levels, %d to %d areas a level, %d to %d sides" % (
        MAP_COUNT, levels, min(s[4] for s in summary), max(s[4] for s in summary),
        min(s[3] for s in summary), max(s[3] for s in summary)))


if __name__ == "__main__":
    main()
