#!/usr/bin/env python3
"""Writes a synthetic bom2eskd project of a given size, deterministic from a seed.

Layout written under OUT:  project/synth.do, project/b###.bom, out/ (empty), run/ (the
working folder to start bom2eskd from) and canvas/ (copies of the repository's canvases).
Blocks form a tree of the given depth; a few blocks are used by two parents. Components are
drawn from a pool of distinct items; a share of them is written with a near-duplicate
spelling (case, blanks, point for comma, "+-" for "±", a shortened name).
"""
import argparse
import os
import random
import shutil

KINDS = [  # letters, weight, name maker, supply documents
    ("C", 30), ("R", 35), ("D", 6), ("DD", 4), ("VD", 5), ("VT", 4), ("L", 3), ("X", 4),
    ("HL", 2), ("DA", 3), ("COMPO", 2), ("XS", 2)]

CAP_TYPES = ["К10-17б", "К10-17в", "К53-68", "К73-17", "К10-79", "К50-35"]
CAP_VALUES = ["10 пФ", "22 пФ", "100 пФ", "470 пФ", "1000 пФ", "0,01 мкФ", "0,1 мкФ", "0,47 мкФ",
              "1 мкФ", "2,2 мкФ", "10 мкФ", "22 мкФ", "100 мкФ"]
RES_TYPES = ["Р1-12-0,062", "Р1-12-0,125", "Р1-12-0,25", "С2-33Н-0,25", "С2-33Н-0,5", "Р1-8МП"]
RES_VALUES = ["10 Ом", "22 Ом", "47 Ом", "100 Ом", "220 Ом", "470 Ом", "1 кОм", "2,2 кОм",
              "4,7 кОм", "10 кОм", "22 кОм", "47 кОм", "100 кОм", "1 МОм"]
TOLERANCES = ["±1%", "±2%", "±5%", "±10%"]
CHIPS = ["1564ЛА3", "1564ЛЕ1", "1564ТМ2", "1564ИР23", "5559ИН4", "1554ЛИ1", "1533ЛН1",
         "К1401УД2", "140УД17", "1446УД4", "1316ЕН5", "142ЕН8Б", "5576ХС4Т", "1645РУ1"]
DIODES = ["2Д522Б", "2Д212А", "КД521А", "2С147А", "2Д803А", "КС156А"]
TRANSISTORS = ["2Т630А", "2Т3129А9", "2П7160А", "КТ3102Е", "КТ3107Б", "2Т830Б"]
INDUCTORS = ["ДМ-0,1-10 мкГн", "ДМ-0,2-40 мкГн", "ДМ-2,4-1 мГн", "ДПМ-0,6-68 мкГн"]
CONNECTORS = ["СНП339-15ВП21-1-В", "СНП346-24РП11-2-В", "РС10ТВ", "ОНп-КГ-26-16/29-Р",
              "СНП268-9ВП21-1", "МРН22-1"]
LEDS = ["3Л341Г", "АЛ307БМ", "КИПД21А-К", "3Л360Б"]
OTHER = ["Экран", "Колпачок", "Радиатор", "Винт М2,5-6gx8.36.016", "Шайба 2,5.01.016",
         "Стойка", "Прокладка"]
SUPPLY = {
    "C": ["ОЖО.460.107ТУ", "ОЖО.460.172ТУ", "АДПК.673541.001ТУ", "ОЖО.461.104ТУ"],
    "R": ["ШКАБ.434110.002ТУ", "ОЖО.467.093ТУ", "ОЖО.467.173ТУ"],
    "D": ["бК0.347.364ТУ", "АЕЯР.431200.424-14ТУ", "бК0.348.806-01ТУ"],
    "DD": ["бК0.347.364ТУ", "АЕЯР.431200.424-14ТУ"],
    "DA": ["бК0.347.004ТУ", "АЕЯР.431130.169ТУ"],
    "VD": ["аА0.339.190ТУ", "ТТ3.362.096ТУ"],
    "VT": ["аА0.336.186ТУ", "АЕЯР.432140.362ТУ"],
    "L": ["ГИ0.477.005ТУ"],
    "X": ["ГЕ0.364.126ТУ", "бР0.364.030ТУ"],
    "XS": ["ГЕ0.364.126ТУ"],
    "HL": ["аА0.336.076ТУ"],
    "COMPO": ["", "ГОСТ 17473-80", "ГОСТ 11371-78"],
}


def make_component(rng, letters):
    """One distinct component: (explanation, name, supply document)."""
    explanation = ""
    if letters == "C":
        name = "%s-%s ±%d%%" % (rng.choice(CAP_TYPES), rng.choice(CAP_VALUES), rng.choice([5, 10, 20]))
        if rng.random() < 0.1:
            explanation = "-%d В" % rng.choice([16, 25, 50, 63])
    elif letters == "R":
        name = "%s-%s %s" % (rng.choice(RES_TYPES), rng.choice(RES_VALUES), rng.choice(TOLERANCES))
    elif letters in ("D", "DD", "DA"):
        name = rng.choice(CHIPS)
        if rng.random() < 0.3:
            explanation = "в корпусе Н%02d.%02d-%dВ" % (rng.randint(1, 16), rng.randint(8, 48),
                                                       rng.randint(1, 2))
    elif letters == "VD":
        name = rng.choice(DIODES)
    elif letters == "VT":
        name = rng.choice(TRANSISTORS)
    elif letters == "L":
        name = rng.choice(INDUCTORS)
    elif letters in ("X", "XS"):
        name = rng.choice(CONNECTORS)
    elif letters == "HL":
        name = rng.choice(LEDS)
    else:
        name = rng.choice(OTHER) + " АБВГ.%06d.%03d" % (rng.randint(0, 999999), rng.randint(0, 999))
    return explanation, name, rng.choice(SUPPLY[letters])


def near_duplicate(rng, text):
    """A slightly different spelling of the same text."""
    choice = rng.randrange(5)
    if choice == 0:
        return text.upper() if text != text.upper() else text.lower()
    if choice == 1:
        return text.replace(" ", "", 1) if " " in text else text + " "
    if choice == 2:
        return text.replace(",", ".") if "," in text else text.replace("-", ".", 1)
    if choice == 3:
        return text.replace("±", "+-") if "±" in text else text + "б"
    return text[:-1] if len(text) > 3 else text + "А"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("out", help="folder to write the project into (replaced)")
    parser.add_argument("--blocks", type=int, default=50)
    parser.add_argument("--lines", type=int, default=100000, help="report lines in all")
    parser.add_argument("--distinct", type=int, default=5000, help="distinct components")
    parser.add_argument("--depth", type=int, default=4, help="depth of the block hierarchy")
    parser.add_argument("--near-duplicates", type=float, default=0.02,
                        help="share of lines written with a near-duplicate spelling")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--canvas", default=os.path.join(os.path.dirname(__file__), "..", "..", "canvas"))
    args = parser.parse_args()
    rng = random.Random(args.seed)

    letters_pool = [k for k, w in KINDS for _ in range(w)]
    pool = []
    seen = set()
    while len(pool) < args.distinct:
        letters = rng.choice(letters_pool)
        component = (letters,) + make_component(rng, letters)
        if component not in seen or len(seen) > 50 * args.distinct:
            seen.add(component)
            pool.append(component)

    # Block tree: block 0 is the top; each other block hangs under a block one level up.
    levels = [0]
    parents = [[] for _ in range(args.blocks)]
    for b in range(1, args.blocks):
        level = 1 + (b - 1) % max(1, args.depth)
        candidates = [p for p in range(b) if levels[p] == level - 1] or [0]
        levels.append(level)
        parents[rng.choice(candidates)].append((b, rng.randint(1, 2)))
        if rng.random() < 0.05 and len(candidates) > 1:  # a block used by a second parent
            parents[rng.choice(candidates)].append((b, 1))
    numbers = ["АБВГ.%06d.%03d" % (468000 + b, b) for b in range(args.blocks)]

    shutil.rmtree(args.out, ignore_errors=True)
    project = os.path.join(args.out, "project")
    for folder in (project, os.path.join(args.out, "out"), os.path.join(args.out, "run")):
        os.makedirs(folder)
    if os.path.isdir(args.canvas):
        shutil.copytree(args.canvas, os.path.join(args.out, "canvas"))

    per_block = max(1, args.lines // args.blocks)
    with open(os.path.join(project, "synth.do"), "w", encoding="cp1251", newline="\r\n") as do:
        do.write("# synthetic project, seed %d\n" % args.seed)
        for b in range(args.blocks):
            fmt = "pcad" if b % 2 == 0 else "ad"
            do.write('"./b%03d.bom"    "%s"    "%s"\n' % (b, numbers[b], fmt))
            sep = "@" if fmt == "pcad" else "\t"
            counters = {}
            # A block uses a window of the pool, so blocks share components.
            start = rng.randrange(len(pool))
            window = max(50, len(pool) // 4)
            lines = []
            for child, copies in parents[b]:
                lines.append('"A%d"%s"%d"%s"\\Блок %d\\%s"' % (len(lines) + 1, sep, copies, sep, child,
                                                             numbers[child]))
            while len(lines) < per_block:
                letters, explanation, name, supply = pool[(start + rng.randrange(window)) % len(pool)]
                if rng.random() < args.near_duplicates:
                    name = near_duplicate(rng, name)
                number = counters.get(letters, 0) + 1
                run = 1 if rng.random() < 0.7 else rng.randint(2, 6)
                for _ in range(run):
                    if len(lines) >= per_block:
                        break
                    lines.append('"%s%d"%s"1"%s"%s\\%s\\%s"' % (letters, number, sep, sep,
                                                             explanation, name, supply))
                    number += 1
                counters[letters] = number + rng.choice([0, 0, 0, 1, 3])
            with open(os.path.join(project, "b%03d.bom" % b), "w", encoding="cp1251",
                      newline="\r\n") as bom:
                bom.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
