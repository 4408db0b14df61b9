#!/usr/bin/env python3
"""The balance report: the bot plays the whole campaign once from a fresh
profile (the straight run), and every level again over several seeds from the
profile the straight run had on reaching it, and once more with every
upgrade taken away, where a lost match takes the rescue and plays on; and
an idle player (who presses play and nothing else) on each level from the
same profile. Writes a table per level and a chart of
win rates, idle survival, duration and coins.

  python3 tools/balance/balance.py --binary build/release/app/marchlands

Exit status: 0 when every level was won by some seed, 1 when a level never
was (the report is still written), 2 when the report could not be made.
"""

import argparse
import concurrent.futures
import csv
import os
import shutil
import statistics
import sys
import tempfile

import game
import plot

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def positive(text):
    try:
        value = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError("expected a whole number, got %r" % text) from None
    if value < 1:
        raise argparse.ArgumentTypeError("expected 1 or more, got %d" % value)
    return value


def fraction(text):
    try:
        value = float(text)
    except ValueError:
        raise argparse.ArgumentTypeError("expected a number, got %r" % text) from None
    if not 0 < value < 1:
        raise argparse.ArgumentTypeError("expected a number between 0 and 1, got %g" % value)
    return value


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description="Bot balance report over the whole campaign.")
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "app", "marchlands"),
                        help="the marchlands program (default: build/release/app/marchlands)")
    parser.add_argument("--content", default=os.path.join(ROOT, "content"), help="content folder (default: content/)")
    parser.add_argument("--seeds", type=positive, default=10, help="seeds per level, one match each (default 10)")
    parser.add_argument("--straight-seed", type=positive, default=1, help="first seed of the straight run (default 1)")
    parser.add_argument("--tries", type=positive, default=10,
                        help="matches the straight run plays at one level before it pays the level as won and goes on")
    parser.add_argument("--budget", type=positive, default=900,
                        help="game seconds a run may take before its match counts as unfinished (default 900)")
    parser.add_argument("--workers", type=positive, default=min(8, os.cpu_count() or 1),
                        help="programs run at once (default: the cores, at most 8)")
    parser.add_argument("--bare-seeds", type=int, default=None,
                        help="seeds per level with no upgrades (default: as many as --seeds; 0 skips them)")
    parser.add_argument("--idle-limit", type=positive, default=240,
                        help="game seconds an idle player is watched for (default 240)")
    parser.add_argument("--idle-step", type=positive, default=10,
                        help="how closely the idle player's loss is timed, in game seconds (default 10)")
    parser.add_argument("--spike", type=fraction, default=0.3,
                        help="a level whose mean duration strays this far from the trend is a spike (default 0.3)")
    parser.add_argument("--csv", default=os.path.join(ROOT, "docs", "balance.csv"), help="table to write")
    parser.add_argument("--png", default=os.path.join(ROOT, "docs", "balance.png"), help="chart to write")
    parser.add_argument("--keep", metavar="DIR", help="keep the profiles in this folder instead of a temporary one")
    return parser.parse_args(argv)


class LevelResult:
    def __init__(self, level):
        self.level = level
        self.matches = []       # the seed sweep
        self.bare = []          # the seed sweep with no upgrades
        self.idle_lost_by = None  # game second by which an idle player had lost; None: held out
        self.tries = 0          # the straight run
        self.straight_won = False
        self.straight_seconds = None
        self.coins = 0          # at the level's start in the straight run
        self.paid = 0           # by the level's win in the straight run
        self.upgrades = (1, 1, 1)
        self.trend = None
        self.spike = False

    def won_seconds(self):
        return [m.seconds for m in self.matches if m.won]

    def wins(self):
        return sum(1 for m in self.matches if m.won)

    def bare_wins(self):
        """Won with no upgrades and no rescue."""
        return sum(1 for m in self.bare if m.won and not m.rescued)

    def rescues(self):
        return sum(1 for m in self.bare if m.rescued)

    def rescue_wins(self):
        return sum(1 for m in self.bare if m.rescued and m.won)

    def mean_seconds(self):
        won = self.won_seconds()
        return statistics.mean(won) if won else None


def straight_run(options, levels, results, folder, on_reached):
    """Plays the campaign in order, one program run per match, keeping the
    profile at each level's start; on_reached(level, profile) is told as
    soon as that copy exists."""
    profile = os.path.join(folder, "straight.db")
    seed = options.straight_seed
    for level in levels:
        values = game.read_profile(profile)
        if int(values.get("AllLevels", 1)) != level.number:
            raise game.BalanceError("straight run: expected level %d, the profile is at level %s"
                                    % (level.number, values.get("AllLevels", 1)))
        game.ready_to_play(profile)
        result = results[level.number]
        result.coins = int(values.get("TotalCoin", 0))
        result.paid = int(values.get("LevelEarningCoin", game.FIRST_PAY))
        result.upgrades = tuple(int(values.get(k, 1)) for k in ("SULevel", "PSLevel", "OELevell"))
        snapshot = os.path.join(folder, "level_%03d.db" % level.number)
        game.copy_profile(profile, snapshot)
        on_reached(level, snapshot)

        while result.tries < options.tries:
            result.tries += 1
            match = game.play(options.binary, options.content, profile, seed, options.budget)
            seed += 1
            if match.finished and match.level != level.number:
                raise game.BalanceError("straight run: the bot played level %d, the profile was at level %d"
                                        % (match.level, level.number))
            if match.won:
                result.straight_won = True
                result.straight_seconds = match.seconds
                break
            game.ready_to_play(profile)
        if not result.straight_won:
            game.advance_as_won(profile, levels)
        print("straight run: level %d %s after %d %s" % (level.number, "won" if result.straight_won else "NOT won",
              result.tries, "try" if result.tries == 1 else "tries"), flush=True)
        # Winning the last level ends the game, which wipes the profile.
        if level is levels[-1]:
            break


def sweep_one(options, level, snapshot, seed, folder):
    profile = os.path.join(folder, "level_%03d_seed_%03d.db" % (level.number, seed))
    game.copy_profile(snapshot, profile)
    match = game.play(options.binary, options.content, profile, seed, options.budget)
    os.remove(profile)
    if match.finished and match.level != level.number:
        raise game.BalanceError("level %d seed %d: the bot played level %d" % (level.number, seed, match.level))
    return match


def bare_one(options, level, snapshot, seed, folder, rescue=True):
    profile = os.path.join(folder, "level_%03d_bare_%03d.db" % (level.number, seed))
    game.copy_profile(snapshot, profile)
    game.without_upgrades(profile)
    # The bot plays as it would without the rescue until it loses, so the
    # same matches tell both the bare win rate and what a rescue turns.
    match = game.play(options.binary, options.content, profile, seed, options.budget, rescue=rescue)
    os.remove(profile)
    if match.finished and match.level != level.number:
        raise game.BalanceError("level %d seed %d with no upgrades: the bot played level %d"
                                % (level.number, seed, match.level))
    return match


def idle_one(options, level, snapshot, folder):
    """The game second by which an idle player has lost, to --idle-step, or
    None when it still holds an area at --idle-limit. Each look is a run of
    its own from the level's profile, halving the interval."""
    profile = os.path.join(folder, "level_%03d_idle.db" % level.number)

    def lost_by(seconds):
        game.copy_profile(snapshot, profile)
        try:
            return game.idle_lost(options.binary, options.content, profile, seconds, folder)
        finally:
            os.remove(profile)

    if not lost_by(options.idle_limit):
        return None
    held, lost = 0, options.idle_limit
    while lost - held > options.idle_step:
        middle = (held + lost) // 2
        if lost_by(middle):
            lost = middle
        else:
            held = middle
    return lost


def moving_median(values, half=4):
    """The median of each value's neighbourhood, None values skipped."""
    out = []
    for i in range(len(values)):
        around = [v for v in values[max(0, i - half):i + half + 1] if v is not None]
        out.append(statistics.median(around) if around else None)
    return out


def judge(results, spike):
    means = [r.mean_seconds() for r in results]
    for result, trend in zip(results, moving_median(means)):
        result.trend = trend
        mean = result.mean_seconds()
        result.spike = mean is not None and trend is not None and abs(mean - trend) > spike * trend


def straight_fit(points):
    """(a, b) of the least-squares line y = a + b x through (x, y) points."""
    n = len(points)
    mean_x = sum(x for x, _ in points) / n
    mean_y = sum(y for _, y in points) / n
    spread = sum((x - mean_x) ** 2 for x, _ in points)
    slope = sum((x - mean_x) * (y - mean_y) for x, y in points) / spread if spread else 0.0
    return mean_y - slope * mean_x, slope


# A level stands out when its rate is further from the fitted line than
# sampling its seeds would put it this often by chance: 3 standard errors,
# counted at no less than a 5 % rate, where a line near 100 % would make
# one lost match stand out.
STAND_OUT = 3.0
LEAST_RATE = 0.05


def stand_outs(results):
    """(fit, spread, sampling, levels) of the no-upgrade win rates: the line,
    how far the levels lie from it (root mean square), how far sampling
    alone would put them, and the levels that stand out."""
    rated = [(r.level.number, r.bare_wins() / len(r.bare), len(r.bare)) for r in results if r.bare]
    if len(rated) < 2:
        return None
    a, b = straight_fit([(x, y) for x, y, _ in rated])
    squares, expected, levels = [], [], []
    for x, y, n in rated:
        line = min(1.0, max(0.0, a + b * x))
        p = min(max(line, LEAST_RATE), 1 - LEAST_RATE)
        error = (p * (1 - p) / n) ** 0.5
        squares.append((y - line) ** 2)
        expected.append(line * (1 - line) / n)
        if abs(y - line) > STAND_OUT * error:
            levels.append(x)
    mean = lambda values: sum(values) / len(values)
    return (a, b), mean(squares) ** 0.5, mean(expected) ** 0.5, levels


def number(value, places=1):
    return "" if value is None else "%.*f" % (places, value)


def write_csv(path, levels, results):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", newline="", encoding="utf-8") as out:
        table = csv.writer(out, lineterminator="\n")
        table.writerow(["level", "map", "level_in_map", "sides", "areas", "seeds", "wins", "unfinished", "win_rate",
                        "mean_seconds", "min_seconds", "max_seconds", "trend_seconds", "spike", "straight_tries",
                        "straight_seconds", "coins", "pay", "start_units_level", "production_level", "offline_level",
                        "bare_seeds", "bare_wins", "bare_win_rate", "idle_lost_by", "rescues", "rescue_wins",
                        "rescue_win_rate"])
        for level, r in zip(levels, results):
            won = r.won_seconds()
            table.writerow([level.number, level.map_index, level.level_in_map, level.sides, level.areas,
                            len(r.matches), r.wins(), sum(1 for m in r.matches if not m.finished),
                            number(r.wins() / len(r.matches), 2), number(r.mean_seconds()),
                            min(won) if won else "", max(won) if won else "", number(r.trend), int(r.spike),
                            r.tries, "" if r.straight_seconds is None else r.straight_seconds, r.coins, r.paid,
                            *r.upgrades, len(r.bare), r.bare_wins(),
                            number(r.bare_wins() / len(r.bare), 2) if r.bare else "",
                            "" if r.idle_lost_by is None else r.idle_lost_by, r.rescues(), r.rescue_wins(),
                            number(r.rescue_wins() / r.rescues(), 2) if r.rescues() else ""])


def draw(path, levels, results):
    blue, orange, red, green, grey = (47, 127, 240), (242, 140, 24), (229, 57, 53), (30, 158, 74), (120, 120, 120)
    canvas = plot.Canvas(1400, 2020)
    x_range = (0, len(levels) + 1)
    rates = [(r.level.number, 100 * r.wins() / len(r.matches)) for r in results]
    bare = [(r.level.number, 100 * r.bare_wins() / len(r.bare)) for r in results if r.bare]
    rescued = [(r.level.number, 100 * r.rescue_wins() / r.rescues()) for r in results if r.rescues()]
    smooth = stand_outs(results)
    fit = []
    if smooth:
        (a, b), _, _, _ = smooth
        fit = [(x, 100 * min(1.0, max(0.0, a + b * x))) for x in (results[0].level.number, results[-1].level.number)]
    seeds = "%d seeds" % len(results[0].matches)
    if bare and len(results[0].bare) != len(results[0].matches):
        seeds += ", %d with no upgrades" % len(results[0].bare)
    plot.chart(canvas, (0, 0, 1400, 440), "Win rate per level (%s)" % seeds, "level",
               "% won", [plot.Series("bot, with the straight run's upgrades", rates, blue, dots=True),
                         plot.Series("bot, no upgrades" if bare else "", bare, orange, dots=True),
                         plot.Series("no upgrades, straight fit" if fit else "", fit, orange, width=1, dash=6),
                         plot.Series("no upgrades, lost, rescued: won after" if rescued else "", rescued, green,
                                     width=0, dots=True)],
               x_range, (0, 105), y_step=20, legend="bottom left")

    limit = max([r.idle_lost_by for r in results if r.idle_lost_by is not None] + [240])
    idle = [(r.level.number, r.idle_lost_by) for r in results if r.idle_lost_by is not None]
    held = [(r.level.number, limit) for r in results if r.idle_lost_by is None]
    plot.chart(canvas, (0, 460, 1400, 900), "Idle player: pressed play, then nothing (straight run's profile)",
               "level", "game seconds", [plot.Series("lost by", idle, red, width=0, dots=True),
                                         plot.Series("still holding an area at the limit" if held else "", held, grey,
                                                     width=0, dots=True)],
               x_range, (0, limit * 1.25), legend="top")
    shift = 460

    means = [(r.level.number, r.mean_seconds()) for r in results]
    band = [(r.level.number, min(r.won_seconds(), default=None), max(r.won_seconds(), default=None)) for r in results]
    spikes = [(r.level.number, r.mean_seconds() if r.spike else None) for r in results]
    top = max((b[2] for b in band if b[2] is not None), default=60)
    plot.chart(canvas, (0, 460 + shift, 1400, 1000 + shift), "Duration of won matches", "level", "game seconds", [
        plot.Series("mean, with the seeds' range", means, blue, band=band),
        plot.Series("trend (median of 9)", [(r.level.number, r.trend) for r in results], grey, dash=6),
        plot.Series("spike" if any(r.spike for r in results) else "", spikes, red, width=0, dots=True)],
        x_range, (0, top * 1.1))

    held = [(r.level.number, r.coins) for r in results]
    earned, total = [], 0
    for r in results:
        earned.append((r.level.number, total))
        total += r.paid
    top = max(total, max(c for _, c in held), 10)
    plot.chart(canvas, (0, 1020 + shift, 1400, 1560 + shift), "Coins over the campaign (straight run, at each level's start)", "level",
               "coins (log scale)", [plot.Series("earned by wins so far", earned, green),
                                     plot.Series("held", held, orange)], x_range, (1, top * 1.5), log=True,
               legend="bottom")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as out:
        out.write(canvas.png())


def summarise(results, options):
    never = [r.level.number for r in results if r.wins() == 0]
    idle_held = [r.level.number for r in results if r.idle_lost_by is None]
    hard = [r.level.number for r in results if 0 < r.wins() < len(r.matches) / 2]
    spikes = ["%d (%.0f s, trend %.0f s)" % (r.level.number, r.mean_seconds(), r.trend) for r in results if r.spike]
    deviations = [abs(r.mean_seconds() - r.trend) / r.trend for r in results if r.mean_seconds() and r.trend]
    matches = sum(len(r.matches) for r in results)
    wins = sum(r.wins() for r in results)
    print("sweep: %d levels x %d seeds, %d of %d matches won" % (len(results), options.seeds, wins, matches))
    print("straight run: %d matches, %d levels won at the first try, %d not won in %d tries"
          % (sum(r.tries for r in results), sum(1 for r in results if r.tries == 1 and r.straight_won),
             sum(1 for r in results if not r.straight_won), options.tries))
    for first in range(0, len(results), 10):
        block = [r.mean_seconds() for r in results[first:first + 10] if r.mean_seconds() is not None]
        rate = sum(r.wins() for r in results[first:first + 10]) / sum(len(r.matches) for r in results[first:first + 10])
        print("  levels %3d-%3d: won %3.0f%%, mean %s s" % (first + 1, min(first + 10, len(results)), 100 * rate,
                                                          number(statistics.mean(block)) if block else "-"))
    if any(r.bare for r in results):
        for first in range(0, len(results), 10):
            block = results[first:first + 10]
            played = sum(len(r.bare) for r in block)
            rescues = sum(r.rescues() for r in block)
            print("  levels %3d-%3d with no upgrades: won %3.0f%%; %3d rescues, %s won after" % (
                first + 1, min(first + 10, len(results)), 100 * sum(r.bare_wins() for r in block) / max(played, 1),
                rescues, "%3.0f%%" % (100 * sum(r.rescue_wins() for r in block) / rescues) if rescues else "   -"))
    smooth = stand_outs(results)
    if smooth:
        (a, b), spread, sampling, levels = smooth
        first, last = results[0].level.number, results[-1].level.number
        print("no upgrades, straight fit: %.0f%% at level %d to %.0f%% at level %d; levels off it by %.1f points"
              " (sampling alone: %.1f); standing out: %s" % (100 * (a + b * first), first, 100 * (a + b * last), last,
                                                            100 * spread, 100 * sampling,
                                                            ", ".join(map(str, levels)) or "none"))
    print("idle player still holding an area at %d s: %s" % (options.idle_limit, ", ".join(map(str, idle_held)) or "none"))
    print("never won: %s" % (", ".join(map(str, never)) or "none"))
    print("won by fewer than half the seeds: %s" % (", ".join(map(str, hard)) or "none"))
    print("spikes (more than %.0f%% off the trend): %s" % (100 * options.spike, "; ".join(spikes) or "none"))
    if deviations:
        print("mean distance from the trend: %.1f%%" % (100 * statistics.mean(deviations)))
    return never


def run(options):
    game.check_binary(options.binary)
    levels = game.read_campaign(options.content)
    results = {level.number: LevelResult(level) for level in levels}
    bare_seeds = options.seeds if options.bare_seeds is None else max(0, options.bare_seeds)
    folder = options.keep or tempfile.mkdtemp(prefix="balance-")
    os.makedirs(folder, exist_ok=True)
    try:
        # The straight run goes on in this thread while the pool plays each
        # level's seeds as soon as its starting profile exists.
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.workers - 1)) as pool:
            pending = {}

            def reached(level, snapshot):
                for seed in range(1, options.seeds + 1):
                    pending[pool.submit(sweep_one, options, level, snapshot, seed, folder)] = (level.number, "sweep")
                for seed in range(1, bare_seeds + 1):
                    pending[pool.submit(bare_one, options, level, snapshot, seed, folder)] = (level.number, "bare")
                pending[pool.submit(idle_one, options, level, snapshot, folder)] = (level.number, "idle")

            try:
                straight_run(options, levels, results, folder, reached)
                for future in concurrent.futures.as_completed(pending):
                    number_, kind = pending[future]
                    if kind == "sweep":
                        results[number_].matches.append(future.result())
                    elif kind == "bare":
                        results[number_].bare.append(future.result())
                    else:
                        results[number_].idle_lost_by = future.result()
            except BaseException:
                for future in pending:
                    future.cancel()
                raise
    finally:
        if not options.keep:
            shutil.rmtree(folder, ignore_errors=True)
    ordered = [results[level.number] for level in levels]
    judge(ordered, options.spike)
    write_csv(options.csv, levels, ordered)
    draw(options.png, levels, ordered)
    never = summarise(ordered, options)
    print("wrote %s and %s" % (options.csv, options.png))
    return 1 if never else 0


def main(argv=None):
    options = parse_arguments(sys.argv[1:] if argv is None else argv)
    try:
        return run(options)
    except game.BalanceError as error:
        print("balance: %s" % error, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
