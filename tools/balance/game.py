"""What the balance report needs from the game: the campaign's shape read from
the content, the profile database, and one bot match of the real program.

The profile is the program's own SQLite file (one table, prefs(key, kind,
value)); keys are the stored profile's names and must be written exactly so.
"""

import json
import os
import re
import sqlite3
import subprocess

# Written exactly as the program creates the table, so a profile made here
# is one the program opens as its own.
PREFS_TABLE = ("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL"
               " CHECK (kind IN ('int','float','string')), value NOT NULL)")

# A stalemate (docs/cli.md) is a match the bot gave up on: unfinished here.
MATCH_LINE = re.compile(r"^match (\d+): level (\d+) map (\d+) level-in-map (\d+) (won|lost|stalemate) in (\d+) s$")
# With --bot-rescue: match N was lost once and the bot took the rescue; the
# match line that follows gives the result after it.
RESCUE_LINE = re.compile(r"^rescue (\d+): level (\d+) lost in (\d+) s, rescue taken$")

# The payout rules of a won level, for a level the straight run cannot win.
FIRST_PAY = 200
PAY_STEP = 160


class BalanceError(Exception):
    """Anything that stops the report: a bad binary, content or run."""


# --- the campaign -------------------------------------------------------------


class Level:
    def __init__(self, number, map_index, level_in_map, sides, areas):
        self.number = number
        self.map_index = map_index
        self.level_in_map = level_in_map
        self.sides = sides
        self.areas = areas


def _load_json(path):
    try:
        with open(path, encoding="utf-8") as source:
            return json.load(source)
    except (OSError, ValueError) as error:
        raise BalanceError("%s: %s" % (path, error)) from None


def read_campaign(content):
    """Every level in campaign order, from campaign.json and the map files."""
    campaign_path = os.path.join(content, "campaign", "campaign.json")
    document = _load_json(campaign_path)
    try:
        manager = next(c for c in document["root"]["components"] if c.get("type") == "GameManager")
        records = manager["maps"]
    except (KeyError, TypeError, StopIteration):
        raise BalanceError("%s: no GameManager with a maps list" % campaign_path) from None

    levels = []
    for m, record in enumerate(records):
        map_path = os.path.join(content, "campaign", "map_%02d.json" % m)
        children = {c.get("name"): c for c in _load_json(map_path).get("root", {}).get("children", [])}
        for k, playable in enumerate(record.get("levelManagers", [])):
            name = playable.rsplit("/", 1)[-1]
            view = children.get(name)
            manager = next((c for c in (view or {}).get("components", []) if c.get("type") == "LevelManager"), None)
            if manager is None:
                raise BalanceError("%s: level %s has no LevelManager" % (map_path, name))
            levels.append(Level(len(levels) + 1, m, k, len(manager.get("Players", [])), len(view.get("children", []))))
    if not levels:
        raise BalanceError("%s: the campaign has no levels" % campaign_path)
    return levels


# --- the profile --------------------------------------------------------------


def read_profile(path):
    """key -> value of a profile; an absent file is an empty profile."""
    if not os.path.exists(path):
        return {}
    database = sqlite3.connect(path)
    try:
        found = database.execute("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'").fetchone()
        if not found[0]:
            return {}
        return {key: value for key, _, value in database.execute("SELECT key, kind, value FROM prefs")}
    except sqlite3.DatabaseError as error:
        raise BalanceError("%s: not a profile database (%s)" % (path, error)) from None
    finally:
        database.close()


def write_profile(path, values):
    """Sets the keys (ints, floats or texts by their Python type); a value of
    None deletes its key."""
    database = sqlite3.connect(path)
    try:
        with database:
            database.execute(PREFS_TABLE)
            for key, value in values.items():
                if value is None:
                    database.execute("DELETE FROM prefs WHERE key = ?", (key,))
                    continue
                if isinstance(value, bool) or not isinstance(value, (int, float, str)):
                    raise BalanceError("profile key %r: cannot store %r" % (key, value))
                kind = "int" if isinstance(value, int) else "float" if isinstance(value, float) else "string"
                database.execute("INSERT INTO prefs(key, kind, value) VALUES(?, ?, ?)"
                                 " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                                 (key, kind, value))
    finally:
        database.close()


def copy_profile(source, target):
    """A consistent copy even when the program left a write-ahead log."""
    if os.path.exists(target):
        os.remove(target)
    if not os.path.exists(source):
        return
    old, new = sqlite3.connect(source), sqlite3.connect(target)
    try:
        old.backup(new)
    finally:
        old.close()
        new.close()


def ready_to_play(path):
    """As the game leaves the profile after a reload: the next starting area
    takes the purchased start units, and no time away is pending (a run of
    the program ends by storing the moment it quit, which would pay a coin
    of offline earnings at the next start)."""
    write_profile(path, {"IsGameStart": 0, "OfflineTime": None})


def advance_as_won(path, levels):
    """Stores what winning the current level pays and where it leads, for a
    level the straight run gives up on, so the campaign can go on."""
    values = read_profile(path)
    number = int(values.get("AllLevels", 1))
    map_index = int(values.get("LevelIndex", 0))
    in_map = int(values.get("MapIndex", 0)) + 1
    pay = int(values.get("LevelEarningCoin", FIRST_PAY))
    in_this_map = sum(1 for level in levels if level.map_index == map_index)
    maps = 1 + max(level.map_index for level in levels)
    if in_map >= in_this_map:
        map_index, in_map = (map_index + 1) % maps, 0
    write_profile(path, {"TotalCoin": int(values.get("TotalCoin", 0)) + pay, "LevelEarningCoin": pay + PAY_STEP,
                         "AllLevels": number + 1, "MapIndex": in_map, "LevelIndex": map_index})


# The upgrades a profile can hold, and what the menu pays them from.
UPGRADE_KEYS = ("SULevel", "SUCoin", "SUCount", "PSLevel", "PSCoin", "PSTime", "OELevell", "OECoinn", "OEAmountt")


def without_upgrades(path):
    """The same place in the campaign with nothing bought and no coins to
    buy with: the bot plays the level at the upgrades' start values."""
    values = {key: None for key in UPGRADE_KEYS}
    values["TotalCoin"] = 0
    write_profile(path, values)


# --- one match ----------------------------------------------------------------


class Match:
    def __init__(self, level, won, seconds, finished=True, rescued_at=None):
        self.level = level
        self.won = won
        self.seconds = seconds
        self.finished = finished
        # The game second of the loss the bot was rescued from, or None.
        self.rescued_at = rescued_at

    @property
    def rescued(self):
        return self.rescued_at is not None


def parse_matches(text):
    """The bot's match and rescue lines; anything else on the output is
    ignored."""
    matches, rescues = [], {}
    for line in text.splitlines():
        found = MATCH_LINE.match(line.strip())
        if found:
            matches.append(Match(int(found.group(2)), found.group(5) == "won", int(found.group(6)),
                                 finished=found.group(5) != "stalemate", rescued_at=rescues.get(int(found.group(1)))))
            continue
        found = RESCUE_LINE.match(line.strip())
        if found:
            rescues[int(found.group(1))] = int(found.group(3))
    return matches


def check_binary(binary):
    if not os.path.isfile(binary) or not os.access(binary, os.X_OK):
        raise BalanceError("%s: no such program; build it first (ninja -C <build dir>) or name it with --binary" % binary)


def play(binary, content, profile, seed, budget_seconds, timeout=600, rescue=False):
    """One bot match from the profile's current level. A match the bot does
    not finish within the game-second budget comes back unfinished. With
    rescue, the bot takes the rescue after a loss and plays on; up to that
    loss the match is the one it would have played without."""
    command = [binary, "--headless", "--autoplay", "1", "--seed", str(seed), "--profile", profile,
               "--log-level", "error", "--seconds", str(budget_seconds)]
    if rescue:
        command.append("--bot-rescue")
    if content:
        command += ["--content", content]
    try:
        run = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise BalanceError("seed %d: %s took more than %d s of real time" % (seed, profile, timeout)) from None
    # 3: the bot ran out of time (docs/cli.md), an unfinished match here.
    if run.returncode not in (0, 3):
        raise BalanceError("seed %d: %s exited with %d: %s" % (seed, binary, run.returncode, run.stderr.strip()[-500:]))
    matches = parse_matches(run.stdout)
    if not matches:
        if "ran out of time" in run.stderr:
            return Match(None, False, float(budget_seconds), finished=False)
        raise BalanceError("seed %d: the bot printed no match line:\n%s" % (seed, run.stdout.strip()[-500:]))
    return matches[0]


# --- an idle player -------------------------------------------------------------

# Presses play and nothing else.
IDLE_INPUT = "0.5 click Canvas/MainMenu/BottomPanel/PlayBtn\n"


def idle_lost(binary, content, profile, seconds, folder, timeout=600, seed=1):
    """Whether a player who presses play and then does nothing has lost the
    match by that game second (the program's dump: the match monitor's
    fail flag), with the game's random numbers from that seed. The profile
    is left as the run leaves it."""
    script = os.path.join(folder, os.path.basename(profile) + ".input")
    dump = os.path.join(folder, os.path.basename(profile) + ".dump.json")
    with open(script, "w", encoding="utf-8") as out:
        out.write(IDLE_INPUT)
    command = [binary, "--headless", "--input", script, "--seconds", str(seconds), "--dump", dump,
               "--profile", profile, "--log-level", "error", "--seed", str(seed)]
    if content:
        command += ["--content", content]
    try:
        run = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise BalanceError("idle run: %s took more than %d s of real time" % (profile, timeout)) from None
    if run.returncode != 0:
        raise BalanceError("idle run: %s exited with %d: %s" % (binary, run.returncode, run.stderr.strip()[-500:]))
    try:
        with open(dump, encoding="utf-8") as source:
            text = source.read()
    except OSError as error:
        raise BalanceError("idle run: no readable dump at %s (%s)" % (dump, error)) from None
    finally:
        for leftover in (script, dump):
            if os.path.exists(leftover):
                os.remove(leftover)
    # The dump holds every object of the scene (megabytes); only the match
    # monitor's two flags are wanted, and its fields come just before its
    # type.
    at = text.find('"type": "UIManager"')
    start = text.rfind('"fields": {', 0, at)
    if at < 0 or start < 0:
        raise BalanceError("idle run: the dump of %s has no UIManager" % profile)
    fields = text[start:at]
    flags = {}
    for name in ("fail", "IsGameStart"):
        found = re.search(r'"%s": (true|false)' % name, fields)
        if not found:
            raise BalanceError("idle run: the dump of %s has no UIManager.%s" % (profile, name))
        flags[name] = found.group(1) == "true"
    if not flags["IsGameStart"] and not flags["fail"]:
        raise BalanceError("idle run: %s: the match never started" % profile)
    return flags["fail"]
