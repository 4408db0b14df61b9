#!/usr/bin/env python3
"""Picks each level's layout: writes the campaign once per candidate (every
level taking its good layout 0, 1, 2 ...), has the bot play every level of
every candidate over a run of seeds with no upgrades and a few with the
upgrades a steady player has there (the balance report's straight run, on
the current content), and keeps for each level the candidate whose win rate
with no upgrades is nearest the campaign's curve, among those the upgraded
bot wins every time and where a player who does nothing still loses within
the idle limit, with the upgrades and without, over a few seeds. Writes
tools/campaign/layouts.json, which the campaign
generator reads; regenerate the content afterwards.

  python3 tools/balance/pick_layouts.py --binary build/release/app/marchlands

The seeds default to 101 on, apart from the balance report's (1 on), so the
report measures the picked layouts afresh instead of the matches they were
picked by.
"""

import argparse
import concurrent.futures
import contextlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import types

import balance
import game

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
GENERATOR = os.path.join(ROOT, "tools", "campaign", "make_campaign.py")
LAYOUTS = os.path.join(ROOT, "tools", "campaign", "layouts.json")

# The curve: no-upgrade win rate falling straight from 100 % at level 1 to
# 30 % at the last level. The first levels are a lesson (two sides, nobody
# attacks) and keep their first layout.
FIRST_RATE = 1.0
LAST_RATE = 0.3
LESSON_LEVELS = 2


def target(number, count):
    return FIRST_RATE + (LAST_RATE - FIRST_RATE) * (number - 1) / (count - 1)


def level_list(text):
    """5,7,20-30 -> {5, 7, 20, ..., 30}."""
    levels = set()
    for part in text.split(","):
        first, dash, last = part.partition("-")
        try:
            low, high = int(first), int(last if dash else first)
        except ValueError:
            raise argparse.ArgumentTypeError("expected levels like 5,7,20-30, got %r" % text) from None
        if low < 1 or high < low:
            raise argparse.ArgumentTypeError("expected levels like 5,7,20-30, got %r" % text)
        levels.update(range(low, high + 1))
    return levels


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "app", "marchlands"),
                        help="the headless program (default: build/release/app/marchlands)")
    parser.add_argument("--content", default=os.path.join(ROOT, "content"),
                        help="content folder the candidates are copied from (default: content/)")
    parser.add_argument("--candidates", type=balance.positive, default=8,
                        help="good layouts tried a level (default 8)")
    parser.add_argument("--seeds", type=balance.positive, default=20, help="matches a candidate (default 20)")
    parser.add_argument("--upgraded-seeds", type=int, default=5,
                        help="matches a candidate with the straight run's upgrades (default 5)")
    parser.add_argument("--first-seed", type=balance.positive, default=101, help="first seed (default 101)")
    parser.add_argument("--budget", type=balance.positive, default=900,
                        help="game seconds before a match counts as not won (default 900)")
    parser.add_argument("--idle-limit", type=balance.positive, default=240,
                        help="game second by which an idle player must have lost (default 240)")
    parser.add_argument("--idle-seeds", type=balance.positive, default=2,
                        help="seeds an idle player is watched with, with the upgrades and without (default 2)")
    parser.add_argument("--workers", type=balance.positive, default=min(8, os.cpu_count() or 1),
                        help="matches at once (default: up to 8)")
    parser.add_argument("--levels", type=level_list, metavar="LIST",
                        help="only these levels, as 5,7,20-30; the others keep their picks (default: all)")
    parser.add_argument("--out", default=LAYOUTS, help="file to write (default: tools/campaign/layouts.json)")
    options = parser.parse_args(argv)
    if options.upgraded_seeds < 0:
        parser.error("--upgraded-seeds: expected 0 or more, got %d" % options.upgraded_seeds)
    return options


def write_candidate(content, folder, layout):
    shutil.copytree(content, folder)
    run = subprocess.run([sys.executable, GENERATOR, folder, "--layout", str(layout)], capture_output=True, text=True)
    if run.returncode != 0:
        raise game.BalanceError("candidate %d: the generator failed: %s" % (layout, run.stderr.strip()[-500:]))


def snapshot(folder, level):
    """The straight run's profile at the level's start."""
    return os.path.join(folder, "level_%03d.db" % level.number)


def straight_profiles(options, levels, folder):
    """Has the balance report's straight run play the current content, which
    leaves each level's starting profile in the folder."""
    run = types.SimpleNamespace(binary=options.binary, content=options.content, budget=options.budget, tries=10,
                                straight_seed=1)
    results = {level.number: balance.LevelResult(level) for level in levels}
    with open(os.devnull, "w") as quiet, contextlib.redirect_stdout(quiet):
        balance.straight_run(run, levels, results, folder, lambda level, path: None)


def bot_wins(options, content, level, seed, folder, bare):
    """Whether the bot wins the level of that candidate from the straight
    run's profile, with its upgrades or with none."""
    candidate = types.SimpleNamespace(binary=options.binary, content=content, budget=options.budget)
    start = snapshot(os.path.dirname(folder), level)
    if bare:
        return balance.bare_one(candidate, level, start, seed, folder, rescue=False).won
    return balance.sweep_one(candidate, level, start, seed, folder).won


def idle_falls(options, content, level, folder):
    """Whether an idle player has lost by the idle limit on every seed, both
    from the straight run's profile and with every upgrade taken away (which
    holds out longer on some layouts)."""
    profile = os.path.join(folder, "level_%03d_idle.db" % level.number)
    for bare in (False, True):
        for seed in range(options.first_seed, options.first_seed + options.idle_seeds):
            game.copy_profile(snapshot(os.path.dirname(folder), level), profile)
            if bare:
                game.without_upgrades(profile)
            try:
                if not game.idle_lost(options.binary, content, profile, options.idle_limit, folder, seed=seed):
                    return False
            finally:
                os.remove(profile)
    return True


def pick(number, count, bare, upgraded, falls, upgraded_seeds):
    """The candidate for level `number` of `count`: nearest the curve with no
    upgrades among those the upgraded bot always won and whose idle player
    fell (any candidate, when none is); earlier candidates win ties, so an
    unchanged level keeps its layout. bare holds win rates, upgraded wins."""
    if number <= LESSON_LEVELS:
        return 0
    goal = target(number, count)
    allowed = [k for k in range(len(bare)) if falls[k] and upgraded[k] == upgraded_seeds] or list(range(len(bare)))
    return min(allowed, key=lambda k: (abs(bare[k] - goal), k))


def read_record(path):
    if not os.path.exists(path):
        return {"how": [], "picked": {}, "measured": {}}
    try:
        with open(path, encoding="utf-8") as source:
            record = json.load(source)
        return {"how": list(record["how"]), "picked": dict(record["picked"]), "measured": dict(record["measured"])}
    except (OSError, ValueError, KeyError, TypeError) as error:
        raise game.BalanceError("%s: not a layout record (%s)" % (path, error)) from None


def write_record(path, record):
    # One line a level, so a new pick reads as a small change.
    order = lambda items: sorted(items, key=lambda item: int(item[0]))
    picked = {level: skip for level, skip in order(record["picked"].items()) if skip}
    lines = ['{', '  "how": %s,' % json.dumps(record["how"]), '  "picked": %s,' % json.dumps(picked),
             '  "measured": {']
    measured = order(record["measured"].items())
    for i, (level, found) in enumerate(measured):
        lines.append('    %s: %s%s' % (json.dumps(level), json.dumps(found), "," if i + 1 < len(measured) else ""))
    lines += ['  }', '}']
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def run(options):
    game.check_binary(options.binary)
    levels = game.read_campaign(options.content)
    record = read_record(options.out)
    chosen = [l for l in levels if options.levels is None or l.number in options.levels]
    if options.levels is not None and len(chosen) != len(options.levels):
        raise game.BalanceError("--levels: the campaign has levels 1 to %d" % len(levels))
    with tempfile.TemporaryDirectory(prefix="marchlands-layouts-") as folder:
        straight_profiles(options, levels, folder)
        contents = []
        for k in range(options.candidates):
            contents.append(os.path.join(folder, "content_%d" % k))
            write_candidate(options.content, contents[-1], k)
        shape = [(l.map_index, l.level_in_map) for l in levels]
        for content in contents:
            if [(l.map_index, l.level_in_map) for l in game.read_campaign(content)] != shape:
                raise game.BalanceError("%s: the candidate's levels differ from the campaign's" % content)

        tried = lambda level: 1 if level.number <= LESSON_LEVELS else options.candidates
        wins = {l.number: [0] * tried(l) for l in chosen}
        upgraded = {l.number: [0] * tried(l) for l in chosen}
        falls = {l.number: [False] * tried(l) for l in chosen}
        with concurrent.futures.ThreadPoolExecutor(options.workers) as pool:
            pending = {}
            for k, content in enumerate(contents):
                work = os.path.join(folder, "work_%d" % k)
                os.makedirs(work)
                for level in chosen:
                    if k >= tried(level):
                        continue
                    pending[pool.submit(idle_falls, options, content, level, work)] = (level.number, k, "idle")
                    for seed in range(options.first_seed, options.first_seed + options.seeds):
                        pending[pool.submit(bot_wins, options, content, level, seed, work, True)] = (level.number, k, "bare")
                    for seed in range(options.first_seed, options.first_seed + options.upgraded_seeds):
                        pending[pool.submit(bot_wins, options, content, level, seed, work, False)] = (level.number, k, "up")
            done = 0
            for future in concurrent.futures.as_completed(pending):
                number, k, kind = pending[future]
                if kind == "idle":
                    falls[number][k] = future.result()
                elif future.result():
                    (wins if kind == "bare" else upgraded)[number][k] += 1
                done += 1
                if done % 500 == 0:
                    print("%d of %d runs" % (done, len(pending)), flush=True)

    for level in chosen:
        n = level.number
        bare = [w / options.seeds for w in wins[n]]
        skip = pick(n, len(levels), bare, upgraded[n], falls[n], options.upgraded_seeds)
        record["picked"][str(n)] = skip
        record["measured"][str(n)] = {"bare": [round(r, 2) for r in bare], "upgraded": upgraded[n],
                                      "idle_falls": [int(f) for f in falls[n]]}
        print("level %3d: curve %3.0f%%, layout %d at %3.0f%%  (no upgrades %s; upgraded wins %s)" % (
            n, 100 * target(n, len(levels)), skip, 100 * bare[skip], " ".join("%3.0f" % (100 * r) for r in bare),
            " ".join(map(str, upgraded[n]))))
    record["how"].append("pick_layouts.py --candidates %d --seeds %d --upgraded-seeds %d --idle-seeds %d --first-seed %d%s" % (
        options.candidates, options.seeds, options.upgraded_seeds, options.idle_seeds, options.first_seed,
        "" if options.levels is None else " --levels " + ",".join(map(str, sorted(options.levels)))))
    write_record(options.out, record)
    print("wrote %s; regenerate the content: python3 tools/campaign/make_campaign.py" % options.out)


def main(argv=None):
    options = parse_arguments(sys.argv[1:] if argv is None else argv)
    try:
        run(options)
    except game.BalanceError as error:
        print("pick_layouts: %s" % error, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
