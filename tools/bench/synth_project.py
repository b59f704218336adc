#!/usr/bin/env python3
"""Writes a synthetic bom2eskd project of a given size, deterministic from a seed.

Layout written under OUT:  project/synth.do, project/b###.bom, out/ (empty), run/ (the
working folder to start bom2eskd from) and canvas/ (copies of the repository's canvases).

The project is made to look like a real one:
- a pool of DISTINCT components with distinct names (capacitors and resistors with type,
  value and tolerance, chips, diodes, transistors, connectors, fasteners...), about one in
  ten with an explanation of its own, supply documents shared by many;
- blocks form a tree of the given depth; a few blocks are used by two parents, and blocks
  are used in one or two copies;
- every block has a bill of about one distinct component per eight report lines, taken from
  a window of the pool (neighbouring blocks share components), and its lines repeat these
  components as real boards do (many equal resistors, runs of consecutive designators);
- a share of the components (NEAR_DUPLICATES) also has a second spelling (other case, a
  blank more or less, a point for a comma, "+-" for "±", a shortened name), which some of
  the blocks use instead of the first one.
With --all-distinct the project has one block whose lines are the pool, each component once,
followed by the second spellings (a purchased list of DISTINCT items and their near-duplicates,
for timing the similarity check alone).
"""
import argparse
import os
import random
import shutil

KINDS = [  # letters, weight
    ("C", 30), ("R", 35), ("D", 4), ("DD", 5), ("DA", 3), ("VD", 5), ("VT", 4), ("L", 3),
    ("X", 3), ("XS", 2), ("HL", 2), ("COMPO", 2)]

CAP_TYPES = ["К10-17б", "К10-17в", "К53-68", "К73-17", "К10-79", "К50-35", "К10-47в", "К52-9"]
CAP_GROUPS = ["Н90", "Н50", "М47", "МП0", "Н30"]
CAP_MANTISSAS = ["1,0", "1,5", "2,2", "3,3", "4,7", "6,8", "10", "15", "22", "33", "47", "68"]
CAP_UNITS = ["пФ", "нФ", "мкФ"]
RES_TYPES = ["Р1-12-0,062", "Р1-12-0,125", "Р1-12-0,25", "С2-33Н-0,25", "С2-33Н-0,5",
             "Р1-8МП-0,125", "С2-29В-0,125", "Р1-16П-0,062"]
RES_MANTISSAS = ["1,00", "1,02", "1,05", "1,07", "1,10", "1,13", "1,15", "1,18", "1,21", "1,24",
                 "1,27", "1,30", "1,33", "1,37", "1,40", "1,43", "1,47", "1,50", "1,54", "1,58",
                 "1,62", "1,65", "1,69", "1,74", "1,78", "1,82", "1,87", "1,91", "1,96", "2,00",
                 "2,21", "2,49", "2,74", "3,01", "3,32", "3,65", "4,02", "4,42", "4,87", "5,36",
                 "5,90", "6,49", "7,15", "7,87", "8,66", "9,53"]
RES_UNITS = ["Ом", "кОм", "МОм"]
TOLERANCES = ["±0,5%", "±1%", "±2%", "±5%", "±10%"]
CHIP_SERIES = ["1564", "5559", "1554", "1533", "1401", "140", "1446", "1316", "142", "5576",
               "1645", "1867", "1892", "5023", "1469"]
CHIP_FUNCTIONS = ["ЛА", "ЛЕ", "ТМ", "ИР", "ИН", "ЛИ", "ЛН", "УД", "ЕН", "ХС", "РУ", "ВЖ", "ЕУ",
                  "ИД", "КП", "АП"]
CHIP_SUFFIXES = ["", "Т", "Б", "А", "АТ", "ТБМ", "Н4"]
SEMI_PREFIXES = {"VD": ["2Д", "КД", "2С", "КС", "2ДШ"], "VT": ["2Т", "КТ", "2П", "2ТС"],
                 "HL": ["3Л", "АЛ", "КИПД"]}
SEMI_LETTERS = ["А", "Б", "В", "Г", "Д", "Е", "А9", "Б9", "АС", "Б-1"]
CONNECTORS = ["СНП339-%dВП21-1-В", "СНП346-%dРП11-2-В", "РС%dТВ", "ОНп-КГ-26-%d/29-Р",
              "СНП268-%dВП21-1", "МРН%d-1", "СНП59-%dР-20-2-В"]
OTHER = ["Экран", "Колпачок", "Радиатор", "Винт М2,5-6gx%d.36.016", "Шайба %d.01.016",
         "Стойка", "Прокладка", "Планка", "Втулка"]
SUPPLY = {
    "C": ["ОЖО.460.107ТУ", "ОЖО.460.172ТУ", "АДПК.673541.001ТУ", "ОЖО.461.104ТУ",
          "ОЖО.464.226ТУ"],
    "R": ["ШКАБ.434110.002ТУ", "ОЖО.467.093ТУ", "ОЖО.467.173ТУ", "ОЖО.467.130ТУ"],
    "D": ["бК0.347.364ТУ", "АЕЯР.431200.424-14ТУ", "бК0.348.806-01ТУ"],
    "DD": ["бК0.347.364ТУ", "АЕЯР.431200.424-14ТУ", "АЕЯР.431200.424-22ТУ"],
    "DA": ["бК0.347.004ТУ", "АЕЯР.431130.169ТУ"],
    "VD": ["аА0.339.190ТУ", "ТТ3.362.096ТУ", "аА0.336.450ТУ"],
    "VT": ["аА0.336.186ТУ", "АЕЯР.432140.362ТУ"],
    "L": ["ГИ0.477.005ТУ", "ОЖО.475.000ТУ"],
    "X": ["ГЕ0.364.126ТУ", "бР0.364.030ТУ"],
    "XS": ["ГЕ0.364.126ТУ"],
    "HL": ["аА0.336.076ТУ", "аА0.339.189ТУ"],
    "COMPO": ["", "ГОСТ 17473-80", "ГОСТ 11371-78"],
}


def make_name(rng, letters):
    """A component name of the kind; the pool keeps only names not met before."""
    if letters == "C":
        return "%s-%s-%s %s ±%d%%" % (rng.choice(CAP_TYPES), rng.choice(CAP_GROUPS),
                                      rng.choice(CAP_MANTISSAS), rng.choice(CAP_UNITS),
                                      rng.choice([5, 10, 20]))
    if letters == "R":
        return "%s-%s %s %s" % (rng.choice(RES_TYPES), rng.choice(RES_MANTISSAS),
                                rng.choice(RES_UNITS), rng.choice(TOLERANCES))
    if letters in ("D", "DD", "DA"):
        return "%s%s%d%s" % (rng.choice(CHIP_SERIES), rng.choice(CHIP_FUNCTIONS),
                             rng.randint(1, 40), rng.choice(CHIP_SUFFIXES))
    if letters in SEMI_PREFIXES:
        return "%s%d%s" % (rng.choice(SEMI_PREFIXES[letters]), rng.randint(100, 999),
                           rng.choice(SEMI_LETTERS))
    if letters == "L":
        return "ДМ-%s-%d мкГн ±%d%%" % (rng.choice(["0,1", "0,2", "0,4", "1,2", "2,4"]),
                                         rng.randint(1, 1000), rng.choice([5, 10]))
    if letters in ("X", "XS"):
        return rng.choice(CONNECTORS) % rng.randint(4, 96)
    name = rng.choice(OTHER)
    if "%d" in name:
        name = name % rng.randint(3, 40)
    return name + " АБВГ.%06d.%03d" % (rng.randint(0, 999999), rng.randint(0, 999))


def make_explanation(rng, letters):
    """An explanation of one component (most have none)."""
    if rng.random() >= 0.1:
        return ""
    if letters == "C":
        return "-%d В-%s" % (rng.choice([16, 25, 50, 63, 100]),
                             rng.choice(["В", "ОЖ", "Г", "А"]) + str(rng.randint(1, 99)))
    if letters in ("D", "DD", "DA"):
        return "в корпусе Н%02d.%02d-%dВ" % (rng.randint(1, 16), rng.randint(8, 48),
                                             rng.randint(1, 2))
    return "исполнение %d-%02d" % (rng.randint(1, 9), rng.randint(0, 99))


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


def make_pool(rng, distinct):
    """DISTINCT components (letters, explanation, name, supply, second spelling or None)."""
    letters_pool = [k for k, w in KINDS for _ in range(w)]
    pool = []
    names = set()
    tries = 0
    while len(pool) < distinct:
        letters = rng.choice(letters_pool)
        name = make_name(rng, letters)
        tries += 1
        if name in names and tries < 100 * distinct:
            continue
        names.add(name)
        pool.append([letters, make_explanation(rng, letters), name, rng.choice(SUPPLY[letters]),
                     None])
    return pool


def block_tree(rng, blocks, depth):
    """Children (block, copies) of every block: a tree under block 0, a few shared blocks."""
    levels = [0]
    children = [[] for _ in range(blocks)]
    for b in range(1, blocks):
        level = 1 + (b - 1) % max(1, depth)
        candidates = [p for p in range(b) if levels[p] == level - 1] or [0]
        levels.append(level)
        parent = rng.choice(candidates)
        children[parent].append((b, rng.randint(1, 2)))
        others = [p for p in candidates if p != parent]
        if rng.random() < 0.05 and others:  # a block used by a second parent
            children[rng.choice(others)].append((b, 1))
    return children


def block_lines(rng, pool, args, sep, children, numbers, per_block):
    """The report lines of one block."""
    lines = []
    for child, copies in children:
        lines.append('"A%d"%s"%d"%s"\\Блок %d\\%s"' % (len(lines) + 1, sep, copies, sep, child,
                                                        numbers[child]))
    if args.all_distinct:
        # Every component once; one with a second spelling also once in that spelling.
        bill = list(range(len(pool))) + [i for i, c in enumerate(pool) if c[4] is not None]
        per_block = len(lines) + len(bill)
    else:
        # The block's bill: about one distinct component per eight lines, from a window.
        window = max(50, int(len(pool) * args.window))
        start = rng.randrange(len(pool))
        size = max(1, min(window, per_block // 8))
        bill = [(start + k) % len(pool) for k in rng.sample(range(window), size)]
    spelled = {}  # which spelling this block uses for a component that has two
    counters = {}
    position = 0
    while len(lines) < per_block:
        if args.all_distinct:
            index = bill[position]
            position += 1
            run = 1
        else:
            # Popular components of the bill come first and recur most (a Zipf-like draw).
            index = bill[min(len(bill) - 1, int(len(bill) * rng.random() ** 2))]
            run = 1 if rng.random() < 0.6 else rng.randint(2, 8)
        letters, explanation, name, supply, second = pool[index]
        if args.all_distinct:
            if position > len(pool):
                name = second
        elif second is not None:
            if index not in spelled:
                spelled[index] = rng.random() < 0.3
            if spelled[index]:
                name = second
        number = counters.get(letters, 0) + 1
        for _ in range(run):
            if len(lines) >= per_block:
                break
            lines.append('"%s%d"%s"1"%s"%s\\%s\\%s"' % (letters, number, sep, sep, explanation,
                                                       name, supply))
            number += 1
        counters[letters] = number + rng.choice([0, 0, 0, 1, 3])
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", help="folder to write the project into (replaced)")
    parser.add_argument("--blocks", type=int, default=50)
    parser.add_argument("--lines", type=int, default=100000, help="report lines in all")
    parser.add_argument("--distinct", type=int, default=5000, help="distinct components")
    parser.add_argument("--depth", type=int, default=4, help="depth of the block hierarchy")
    parser.add_argument("--near-duplicates", type=float, default=0.02,
                        help="share of the components that also have a second spelling")
    parser.add_argument("--window", type=float, default=0.25,
                        help="share of the pool that one block chooses its bill from")
    parser.add_argument("--all-distinct", action="store_true",
                        help="one block listing every component of the pool once")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--canvas",
                        default=os.path.join(os.path.dirname(__file__), "..", "..", "canvas"))
    args = parser.parse_args()
    rng = random.Random(args.seed)
    if args.all_distinct:
        args.blocks = 1
        args.lines = args.distinct

    pool = make_pool(rng, args.distinct)
    for component in rng.sample(pool, int(len(pool) * args.near_duplicates)):
        component[4] = near_duplicate(rng, component[2])
    children = block_tree(rng, args.blocks, args.depth)
    numbers = ["АБВГ.%06d.%03d" % (468000 + b, b % 1000) for b in range(args.blocks)]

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
            lines = block_lines(rng, pool, args, "@" if fmt == "pcad" else "\t", children[b],
                                numbers, per_block)
            with open(os.path.join(project, "b%03d.bom" % b), "w", encoding="cp1251",
                      newline="\r\n") as bom:
                bom.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
