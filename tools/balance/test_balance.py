"""Tests of the balance report: python3 -m unittest discover -s tools/balance"""

import argparse
import contextlib
import csv
import io
import json
import os
import sqlite3
import stat
import struct
import sys
import tempfile
import textwrap
import unittest
import zlib

import balance
import game
import pick_layouts
import plot


def decode_png(data):
    """(width, height, rows of RGB bytes) of an 8-bit RGB PNG with
    unfiltered rows; fails on a bad signature or checksum."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "signature"
    chunks, at = {}, 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        assert crc == zlib.crc32(kind + body) & 0xFFFFFFFF, "checksum of %s" % kind
        chunks[kind] = chunks.get(kind, b"") + body
        at += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert (depth, colour) == (8, 2)
    raw = zlib.decompress(chunks[b"IDAT"])
    stride = 1 + 3 * width
    rows = [raw[y * stride:(y + 1) * stride] for y in range(height)]
    assert all(row[0] == 0 for row in rows)
    return width, height, [row[1:] for row in rows]


class PngTest(unittest.TestCase):
    def test_pixels_survive_the_round_trip(self):
        canvas = plot.Canvas(7, 5, (10, 20, 30))
        canvas.rect(2, 1, 4, 3, (200, 0, 0))
        canvas.rect(-5, 4, 100, 9, (0, 0, 255))  # clipped at the edges
        width, height, rows = decode_png(canvas.png())
        self.assertEqual((width, height), (7, 5))
        self.assertEqual(rows[0][:3], bytes((10, 20, 30)))
        self.assertEqual(rows[1][6:9], bytes((200, 0, 0)))
        self.assertEqual(rows[2][9:12], bytes((200, 0, 0)))
        self.assertEqual(rows[2][12:15], bytes((10, 20, 30)))
        self.assertEqual(rows[4], bytes((0, 0, 255)) * 7)

    def test_text_draws_each_glyph_and_lower_case_as_upper(self):
        upper, lower = plot.Canvas(40, 20), plot.Canvas(40, 20)
        self.assertEqual(upper.text(1, 1, "A1", (0, 0, 0), 1), 11)
        lower.text(1, 1, "a1", (0, 0, 0), 1)
        self.assertEqual(upper.pixels, lower.pixels)
        # The top row of A is .###.; of 1, ..#..
        self.assertEqual([upper.get(x, 1) == (0, 0, 0) for x in range(1, 12)],
                         [False, True, True, True, False, False, False, False, True, False, False])
        self.assertTrue(all(len(rows.split()) == 7 and all(len(r) == 5 for r in rows.split())
                            for rows in plot.FONT.values()))

    def test_tick_steps_are_round(self):
        for span, ticks, step in ((100, 5, 20), (105, 10, 20), (812000, 5, 200000), (7, 5, 2), (0, 5, 1)):
            self.assertEqual(plot.nice_step(span, ticks), step, (span, ticks))
        self.assertEqual([plot.tick_label(v) for v in (0, 40, 1500, 200000, 10 ** 6, 2.5)],
                         ["0", "40", "1500", "200K", "1M", "2.5"])


class ProfileTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, "p.db")

    def tearDown(self):
        self.folder.cleanup()

    def test_values_keep_their_kind_and_none_deletes(self):
        game.write_profile(self.path, {"TotalCoin": 640, "PSTime": 1.14, "OfflineTime": " "})
        game.write_profile(self.path, {"TotalCoin": 700, "OfflineTime": None})
        self.assertEqual(game.read_profile(self.path), {"TotalCoin": 700, "PSTime": 1.14})
        database = sqlite3.connect(self.path)
        kinds = dict(database.execute("SELECT key, kind FROM prefs"))
        database.close()
        self.assertEqual(kinds, {"TotalCoin": "int", "PSTime": "float"})

    def test_bad_values_and_files_are_named(self):
        with self.assertRaisesRegex(game.BalanceError, "IsGameStart"):
            game.write_profile(self.path, {"IsGameStart": True})
        with open(self.path, "wb") as out:
            out.write(b"not a database at all" * 100)
        with self.assertRaisesRegex(game.BalanceError, "p.db: not a profile database"):
            game.read_profile(self.path)
        self.assertEqual(game.read_profile(os.path.join(self.folder.name, "absent.db")), {})

    def test_a_level_given_up_on_pays_and_moves_on_like_a_win(self):
        # Two maps: three levels, then one.
        levels = [game.Level(1, 0, 0, 2, 4), game.Level(2, 0, 1, 2, 4), game.Level(3, 0, 2, 3, 5), game.Level(4, 1, 0, 3, 5)]
        cases = (
            ({}, {"TotalCoin": 200, "LevelEarningCoin": 360, "AllLevels": 2, "MapIndex": 1, "LevelIndex": 0}),
            ({"AllLevels": 3, "MapIndex": 2, "TotalCoin": 5, "LevelEarningCoin": 520},
             {"TotalCoin": 525, "LevelEarningCoin": 680, "AllLevels": 4, "MapIndex": 0, "LevelIndex": 1}),
            ({"AllLevels": 4, "MapIndex": 0, "LevelIndex": 1, "LevelEarningCoin": 680},
             {"TotalCoin": 680, "LevelEarningCoin": 840, "AllLevels": 5, "MapIndex": 0, "LevelIndex": 0}),
        )
        for before, after in cases:
            with self.subTest(before=before):
                if os.path.exists(self.path):
                    os.remove(self.path)
                game.write_profile(self.path, dict(before, SULevel=3))
                game.advance_as_won(self.path, levels)
                self.assertEqual(game.read_profile(self.path), dict(after, SULevel=3))


class MatchLineTest(unittest.TestCase):
    def test_only_match_lines_count(self):
        matches = game.parse_matches(textwrap.dedent("""\
            match 1: level 12 map 3 level-in-map 1 won in 41 s
            match 2: level 12 map 3 level-in-map 1 lost in 7 s
            match 3: level twelve map 3 level-in-map 1 won in 41 s
            [error] something the game logged
            summary: 2 matches, 1 won, 1 lost, 48 game seconds in matches
            """))
        self.assertEqual([(m.level, m.won, m.seconds) for m in matches], [(12, True, 41), (12, False, 7)])


def write_campaign(content, maps):
    """A content folder with only what the report reads: maps is a list of
    levels per map, each (sides, areas)."""
    os.makedirs(os.path.join(content, "campaign"))
    records = []
    for m, levels in enumerate(maps):
        children = [{"name": "Background"}]
        for k, (sides, areas) in enumerate(levels):
            children.append({"name": "Level%d" % k, "components": [{"type": "LevelManager", "Players": ["p"] * sides}],
                             "children": [{"name": "a%d" % i} for i in range(areas)]})
            children.append({"name": "Passive%d" % k})
        with open(os.path.join(content, "campaign", "map_%02d.json" % m), "w") as out:
            json.dump({"root": {"name": "Map%02d" % m, "children": children}}, out)
        records.append({"levelManagers": ["Maps/Map%02d/Level%d" % (m, k) for k in range(len(levels))]})
    with open(os.path.join(content, "campaign", "campaign.json"), "w") as out:
        json.dump({"root": {"name": "GameManager", "components": [{"type": "GameManager", "maps": records}]}}, out)


# Stands in for the program: plays the profile's level, wins it unless the
# level is listed in LOSE (by seed parity when listed in COIN_FLIP), and
# stores the win as the game does.
FAKE_PROGRAM = """\
#!PYTHON
import json
import sys
sys.path.insert(0, HERE)
import game
args = sys.argv[1:]
profile, seed = args[args.index("--profile") + 1], int(args[args.index("--seed") + 1])
values = game.read_profile(profile)
assert values.get("IsGameStart") == 0 and "OfflineTime" not in values, values
level = values.get("AllLevels", 1)
if "--input" in args:
    # An idle player: holds out on the levels of IDLE_HOLDS, else falls at
    # 40 s a level. The dump is printed as the program prints it.
    seconds = float(args[args.index("--seconds") + 1])
    lost = level not in IDLE_HOLDS and seconds >= 40 * level
    with open(args[args.index("--dump") + 1], "w") as out:
        json.dump({"objects": [{"path": "UIManager", "components": [
            {"enabled": True, "fields": {"IsGameStart": not lost, "fail": lost}, "type": "UIManager"}]}]}, out, indent=1)
    sys.exit(0)
if level in STUCK:
    print("summary: 0 matches, 0 won, 0 lost, 0 game seconds in matches")
    print("marchlands: the bot ran out of time before playing 1 matches", file=sys.stderr)
    sys.exit(3)
# The bare sweep's profiles: no coins stored, nothing bought.
bare = values.get("TotalCoin") == 0 and "SULevel" not in values
won = level not in LOSE and (level not in COIN_FLIP or seed % 2 == 0) and not (bare and level in BAREFAIL)
seconds = 10 * level + seed
if not won and "--bot-rescue" in args:
    # Rescued: won after it, but for odd seeds on the levels of RESCUE_FAILS.
    print("rescue 1: level %d lost in %d s, rescue taken" % (level, seconds))
    won, seconds = level not in RESCUE_FAILS or seed % 2 == 0, seconds + 30
print("match 1: level %d map %d level-in-map %d %s in %d s" % (level, values.get("LevelIndex", 0),
      values.get("MapIndex", 0), "won" if won else "lost", seconds))
if won:
    game.advance_as_won(profile, [game.Level(n + 1, n // 2, n % 2, 2, 4) for n in range(4)])
game.write_profile(profile, {"IsGameStart": 1, "OfflineTime": "later"})
"""


# An idle player who holds out only with no upgrades on the seeds of HOLDS;
# each run is noted in LOG as "seed profile".
IDLE_PROGRAM = """\
#!PYTHON
import json
import sys
sys.path.insert(0, HERE)
import game
args = sys.argv[1:]
seed = int(args[args.index("--seed") + 1])
bare = "SULevel" not in game.read_profile(args[args.index("--profile") + 1])
with open(LOG, "a") as runs:
    runs.write("%d %s\\n" % (seed, "bare" if bare else "upgraded"))
lost = not (bare and seed in HOLDS)
with open(args[args.index("--dump") + 1], "w") as out:
    json.dump({"objects": [{"path": "UIManager", "components": [
        {"enabled": True, "fields": {"IsGameStart": not lost, "fail": lost}, "type": "UIManager"}]}]}, out, indent=1)
"""


class ReportTest(unittest.TestCase):
    def run_report(self, lose=(), coin_flip=(), stuck=(), bare_lose=(), idle_holds=(), rescue_fails=()):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        content = os.path.join(folder.name, "content")
        write_campaign(content, [[(2, 4), (3, 5)], [(3, 6), (4, 7)]])
        program = os.path.join(folder.name, "marchlands")
        with open(program, "w") as out:
            here = os.path.dirname(os.path.abspath(game.__file__))
            out.write(FAKE_PROGRAM.replace("PYTHON", sys.executable).replace("HERE", repr(here))
                      .replace("LOSE", repr(list(lose))).replace("COIN_FLIP", repr(list(coin_flip)))
                      .replace("STUCK", repr(list(stuck))).replace("BAREFAIL", repr(list(bare_lose)))
                      .replace("IDLE_HOLDS", repr(list(idle_holds))).replace("RESCUE_FAILS", repr(list(rescue_fails))))
        os.chmod(program, os.stat(program).st_mode | stat.S_IEXEC)
        out_csv, out_png = os.path.join(folder.name, "b.csv"), os.path.join(folder.name, "b.png")
        options = balance.parse_arguments(["--binary", program, "--content", content, "--seeds", "4", "--tries", "3",
                                           "--workers", "3", "--csv", out_csv, "--png", out_png])
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            status = balance.run(options)
        with open(out_csv) as table, open(out_png, "rb") as picture:
            return status, list(csv.DictReader(table)), decode_png(picture.read()), printed.getvalue()

    def test_every_level_is_played_from_its_own_profile(self):
        status, rows, (width, height, _), _ = self.run_report(coin_flip=[3])
        self.assertEqual(status, 0)
        self.assertEqual([(r["level"], r["map"], r["level_in_map"], r["sides"], r["areas"]) for r in rows],
                         [("1", "0", "0", "2", "4"), ("2", "0", "1", "3", "5"), ("3", "1", "0", "3", "6"),
                          ("4", "1", "1", "4", "7")])
        self.assertEqual([(r["seeds"], r["wins"], r["win_rate"]) for r in rows],
                         [("4", "4", "1.00"), ("4", "4", "1.00"), ("4", "2", "0.50"), ("4", "4", "1.00")])
        # Level 3 from seeds 2 and 4: 32 and 34 s. The straight run's seeds
        # go on from 1, one a match: level 3 loses seed 3, wins seed 4.
        self.assertEqual((rows[2]["mean_seconds"], rows[2]["min_seconds"], rows[2]["max_seconds"]), ("33.0", "32", "34"))
        self.assertEqual([(r["straight_tries"], r["straight_seconds"]) for r in rows],
                         [("1", "11"), ("1", "22"), ("2", "34"), ("1", "45")])
        self.assertEqual([(r["coins"], r["pay"]) for r in rows], [("0", "200"), ("200", "360"), ("560", "520"),
                                                                   ("1080", "680")])
        self.assertEqual((width, height), (1400, 2020))

    def test_no_upgrades_and_an_idle_player_have_columns_of_their_own(self):
        # The bare sweep's profiles hold no coins and no upgrades; the fake
        # program loses level 4 from them.
        status, rows, _, printed = self.run_report(bare_lose=[4], idle_holds=[1])
        self.assertEqual(status, 0)
        self.assertEqual([(r["wins"], r["bare_seeds"], r["bare_wins"], r["bare_win_rate"]) for r in rows],
                         [("4", "4", "4", "1.00"), ("4", "4", "4", "1.00"), ("4", "4", "4", "1.00"),
                          ("4", "4", "0", "0.00")])
        # Falls at 80, 120 and 160 s, timed to 10 s; level 1 holds out.
        self.assertEqual(rows[0]["idle_lost_by"], "")
        for row, falls in zip(rows[1:], (80, 120, 160)):
            self.assertTrue(falls <= int(row["idle_lost_by"]) <= falls + 10, row["idle_lost_by"])
        self.assertIn("idle player still holding an area at 240 s: 1\n", printed)

    def test_a_rescue_counts_apart_from_the_bare_win(self):
        # With no upgrades level 3 is lost and level 4 too; rescued, level 3
        # is won by every seed and level 4 by the even ones. The sweep with
        # upgrades never takes a rescue.
        status, rows, _, printed = self.run_report(bare_lose=[3, 4], rescue_fails=[4])
        self.assertEqual(status, 0)
        self.assertEqual([(r["wins"], r["bare_wins"], r["rescues"], r["rescue_wins"], r["rescue_win_rate"])
                          for r in rows],
                         [("4", "4", "0", "0", ""), ("4", "4", "0", "0", ""), ("4", "0", "4", "4", "1.00"),
                          ("4", "0", "4", "2", "0.50")])
        self.assertIn("levels   1-  4 with no upgrades: won  50%;   8 rescues,  75% won after\n", printed)

    def test_rescue_lines_belong_to_their_match(self):
        matches = game.parse_matches(textwrap.dedent("""\
            match 1: level 40 map 11 level-in-map 0 lost in 12 s
            rescue 2: level 40 lost in 35 s, rescue taken
            match 2: level 40 map 11 level-in-map 0 won in 71 s
            rescue 3: level forty lost in 35 s, rescue taken
            match 3: level 40 map 11 level-in-map 0 lost in 90 s
            """))
        self.assertEqual([(m.won, m.seconds, m.rescued, m.rescued_at) for m in matches],
                         [(False, 12, False, None), (True, 71, True, 35), (False, 90, False, None)])

    def test_a_level_never_won_is_reported_and_the_campaign_goes_on(self):
        status, rows, _, printed = self.run_report(lose=[2])
        self.assertEqual(status, 1)
        self.assertEqual([(r["wins"], r["straight_tries"], r["straight_seconds"]) for r in rows],
                         [("4", "1", "11"), ("0", "3", ""), ("4", "1", "35"), ("4", "1", "46")])
        self.assertEqual((rows[1]["mean_seconds"], rows[2]["coins"]), ("", "560"))
        self.assertIn("never won: 2\n", printed)

    def test_a_match_the_bot_cannot_finish_counts_as_unfinished(self):
        status, rows, _, printed = self.run_report(stuck=[3])
        self.assertEqual(status, 1)
        self.assertEqual([(r["wins"], r["unfinished"], r["straight_tries"]) for r in rows],
                         [("4", "0", "1"), ("4", "0", "1"), ("0", "4", "3"), ("4", "0", "1")])
        self.assertIn("never won: 3\n", printed)

    def test_a_missing_program_is_named(self):
        with self.assertRaisesRegex(game.BalanceError, "nowhere/marchlands: no such program"):
            balance.run(balance.parse_arguments(["--binary", "/nowhere/marchlands"]))


class TrendTest(unittest.TestCase):
    def test_a_level_far_from_its_neighbours_is_a_spike(self):
        class Fixed(balance.LevelResult):
            def __init__(self, seconds):
                super().__init__(None)
                self.matches = [game.Match(1, seconds is not None, seconds or 0)]

        series = [10, 11, 12, 25, 14, 15, None, 17, 9]
        results = [Fixed(s) for s in series]
        balance.judge(results, 0.3)
        self.assertEqual([r.spike for r in results], [False, False, False, True, False, False, False, False, True])
        self.assertEqual(results[6].trend, 14.5)


class SmoothTest(unittest.TestCase):
    class Bare(balance.LevelResult):
        def __init__(self, number, wins, seeds=20):
            super().__init__(game.Level(number, 0, 0, 3, 6))
            self.bare = [game.Match(number, k < wins, 30) for k in range(seeds)]

    def test_levels_far_from_the_line_stand_out_and_sampling_does_not(self):
        # A straight fall from 20 of 20 to 2 of 20, but for level 5 (20 of 20
        # where the line is near 12) and level 8 (one off it).
        wins = [20, 18, 16, 14, 20, 10, 8, 7, 4, 2]
        (a, b), spread, sampling, levels = balance.stand_outs([self.Bare(n + 1, w) for n, w in enumerate(wins)])
        self.assertEqual(levels, [5])
        self.assertLess(b, 0)
        self.assertGreater(spread, sampling)

        (a, b), spread, sampling, levels = balance.stand_outs([self.Bare(n + 1, 20 - n) for n in range(10)])
        self.assertEqual(levels, [])
        self.assertAlmostEqual(a + b, 1.0)
        self.assertAlmostEqual(b, -0.05)
        self.assertAlmostEqual(spread, 0.0)

    def test_a_loss_on_a_line_near_the_top_is_not_a_stand_out(self):
        results = [self.Bare(n + 1, 20) for n in range(9)] + [self.Bare(10, 19)]
        self.assertEqual(balance.stand_outs(results)[3], [])
        self.assertIsNone(balance.stand_outs(results[:1]))


class PickTest(unittest.TestCase):
    def test_the_candidate_nearest_the_curve_among_the_sound_ones(self):
        # Level 51 of 101: the curve is at 65 %. Five candidates, the
        # upgraded bot played 5 seeds of each.
        cases = [
            ([0.9, 0.7, 0.6, 0.2, 0.65], [5] * 5, [1] * 5, 4),
            ([0.9, 0.7, 0.6, 0.2, 0.65], [5, 5, 5, 5, 4], [1] * 5, 1),   # 0.7 and 0.6 tie: the earlier
            ([0.9, 0.7, 0.6, 0.2, 0.65], [5] * 5, [1, 0, 0, 1, 0], 0),
            ([0.9, 0.7, 0.6, 0.2, 0.65], [4] * 5, [0] * 5, 4),            # none sound: nearest of all
        ]
        for bare, upgraded, falls, expected in cases:
            with self.subTest(upgraded=upgraded, falls=falls):
                self.assertEqual(pick_layouts.pick(51, 101, bare, upgraded, falls, 5), expected)
        # The lesson keeps its first layout whatever was measured.
        self.assertEqual(pick_layouts.pick(2, 101, [0.0, 1.0], [0, 5], [0, 1], 5), 0)

    def test_an_idle_player_must_fall_with_the_upgrades_and_without_on_every_seed(self):
        # Two seeds, each from the straight run's profile and with no
        # upgrades: one run of the four that holds out keeps the candidate out.
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        program, log = os.path.join(folder.name, "marchlands"), os.path.join(folder.name, "runs.txt")
        level = game.Level(5, 1, 0, 3, 5)
        work = os.path.join(folder.name, "work")
        os.makedirs(work)
        game.write_profile(pick_layouts.snapshot(folder.name, level), {"SULevel": 4, "SUCount": 13, "TotalCoin": 90})
        options = pick_layouts.parse_arguments(["--binary", program, "--first-seed", "101"])
        for holds, falls in (((), True), ((102,), False)):
            with self.subTest(holds=holds):
                with open(program, "w") as out:
                    out.write(IDLE_PROGRAM.replace("PYTHON", sys.executable).replace("HERE", repr(os.path.dirname(os.path.abspath(game.__file__))))
                              .replace("LOG", repr(log)).replace("HOLDS", repr(holds)))
                os.chmod(program, os.stat(program).st_mode | stat.S_IEXEC)
                if os.path.exists(log):
                    os.remove(log)
                self.assertEqual(pick_layouts.idle_falls(options, None, level, work), falls)
                with open(log) as runs:
                    seen = runs.read().splitlines()
                if falls:
                    self.assertEqual(sorted(seen), ["101 bare", "101 upgraded", "102 bare", "102 upgraded"])
                else:
                    self.assertEqual(seen[-1], "102 bare")

    def test_level_lists(self):
        self.assertEqual(pick_layouts.level_list("5,7,20-23"), {5, 7, 20, 21, 22, 23})
        for bad in ("", "5-", "0", "9-3", "x"):
            with self.subTest(bad=bad), self.assertRaises(argparse.ArgumentTypeError):
                pick_layouts.level_list(bad)

    def test_a_record_keeps_other_levels_and_a_broken_one_is_named(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        path = os.path.join(folder.name, "layouts.json")
        self.assertEqual(pick_layouts.read_record(path), {"how": [], "picked": {}, "measured": {}})
        record = {"how": ["first"], "picked": {"10": 2, "3": 0, "12": 1},
                  "measured": {"10": {"bare": [0.5, 0.9]}, "3": {"bare": [1.0]}}}
        pick_layouts.write_record(path, record)
        again = pick_layouts.read_record(path)
        self.assertEqual(again["picked"], {"10": 2, "12": 1})
        self.assertEqual(again["measured"], record["measured"])
        self.assertEqual(list(again["measured"]), ["3", "10"])

        with open(path, "w") as out:
            out.write('{"picked": {}}')
        with self.assertRaisesRegex(game.BalanceError, "layouts.json: not a layout record"):
            pick_layouts.read_record(path)


if __name__ == "__main__":
    unittest.main()
