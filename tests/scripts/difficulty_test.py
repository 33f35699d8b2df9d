#!/usr/bin/env python3
"""scripts/difficulty end to end on the first level: it flies every skill asked for, and its table,
figures and plot agree with each other and with what the expert pilot must manage.

Usage: difficulty_test.py SKYWORM OUT_DIR"""

import csv
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def main():
    skyworm, out = sys.argv[1], Path(sys.argv[2])
    run = subprocess.run([sys.executable, str(ROOT / "scripts" / "difficulty"), "--levels", "1-2", "--seeds", "2",
                          "--skills", "novice,expert", "--jobs", "2", "--out", str(out), "--skyworm", skyworm],
                         capture_output=True, text=True)
    failures = []
    check = lambda ok, what: ok or failures.append(what)
    check(run.returncode == 0, f"exit status {run.returncode}: {run.stderr.strip()}")

    rows = list(csv.DictReader((out / "difficulty.csv").open()))
    check([(r["level"], r["skill"]) for r in rows] == [("1", "novice"), ("1", "expert"), ("2", "novice"), ("2", "expert")],
          f"one row per level and skill, got {[(r['level'], r['skill']) for r in rows]}")
    for r in rows:
        check(int(r["players"]) == 2, f"{r['level']}/{r['skill']}: two flights, got {r['players']}")
        check(int(r["wins"]) <= int(r["attempts"]), f"{r['level']}/{r['skill']}: more wins than attempts")
        check(abs(float(r["win_rate"]) - int(r["wins"]) / max(int(r["attempts"]), 1)) < 1e-3,
              f"{r['level']}/{r['skill']}: the win rate is the attempts won")
        if r["skill"] == "expert":
            check(float(r["win_rate"]) == 1.0, f"level {r['level']}: the expert pilot must win every attempt")
            check(float(r["attempts_to_win"]) == 1.0, f"level {r['level']}: the expert wins at the first try")
            check(float(r["multiplier"]) >= 1, f"level {r['level']}: a multiplier from the strips, got {r['multiplier']}")
            check(5 < float(r["seconds_to_win"]) < 120, f"level {r['level']}: time to win {r['seconds_to_win']}")

    table = (out / "difficulty.md").read_text().splitlines()
    check(table[0].startswith("| level | novice: ") and "expert:" in table[0], f"table header: {table[0]}")
    check(sum(1 for line in table if line.startswith("| 1 |") or line.startswith("| 2 |")) == 2, "a table row per level")

    svg = ET.parse(out / "difficulty.svg").getroot()
    ns = "{http://www.w3.org/2000/svg}"
    lines = svg.findall(f"{ns}polyline")
    check(len(lines) == 2, f"a line per skill, got {len(lines)}")
    check(all(len(l.get("points").split()) == 2 for l in lines), "a point per level on each line")
    labels = [t.text for t in svg.findall(f"{ns}text")]
    check("novice" in labels and "expert" in labels, f"a legend naming the skills: {labels}")

    for f in failures:
        print("difficulty_test:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
