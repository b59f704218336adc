#!/usr/bin/env python3
"""Writes COUNT varied bom2eskd projects under OUT, deterministic from a seed (stdlib only).

Each case is a folder OUT/cNNNN/ with
  project/   the .do file and its reports (Windows-1251, CR LF or LF)
  out/       the output folder (missing in a few cases: the run log cannot be created)
  run/       the working folder the program starts in (../canvas is found from there)
  canvas     a link to OUT/canvas (copies of the repository's canvases), absent in a few cases
  case.json  the arguments of the run and the environment it adds

The cases vary what the program meets: block trees of several depths with shared blocks
and copies, cycles, references to blocks the project does not list, every reserved
designator kind (KT, REF, REF_P, REF_G, UNUZED, designators without letters) and COMPO
items, long texts, backslashes and double quotes, blocks long enough for many sheets, empty
blocks, malformed report and project lines, both report formats, near-duplicate spellings,
bytes that Windows-1251 does not define, the options (--quiet, --verbose, --canvas, --pdf on
small projects) and
the test fault hook BOM2ESKD_FAIL_WRITE.

With --long-names every case has long names: half of the element names and explanations run
to several lines of their columns, and the reports and the project file have long names with
Cyrillic letters and spaces (as users name them on Windows).
"""
import argparse
import json
import os
import random
import shutil

LETTERS = ["C", "R", "D", "DD", "DA", "VD", "VT", "L", "X", "XS", "XP", "HL", "BQ", "SA", "SB",
           "F", "FU", "T", "TV", "U", "K", "G", "GB", "Z", "ZQ", "E", "W", "A", "B", "BA", "DS",
           "VS", "VU", "RK", "RP", "Q", "S", "H", "M", "Y", "P", "PA", "HG", "N", "RU", "XW",
           "XT", "Ъ", "Я", "COMPO", "КП"]
RESERVED = ["KT", "REF", "REF_P", "REF_G", "UNUZED", "", "XKT", "REFX", "KTP"]
NAMES = ["К10-17б-Н90-0,1 мкФ", "К10-17б-Н90-0,1 мкф", "К10-17б-Н90-0.1 мкФ",
         "Р1-12-0,125-10 кОм±5%", "Р1-12-0,125-10 КОм±5%", "Р1-12-0,125-10 кОм +-5%",
         "1564ЛА3", "1564ЛА3Т", "5559ИН4Т", "2Д522Б", "КД522Б", "АЛ307БМ", "СНП339-32ВП21-1-В",
         "Резонатор РК374МД-6ВП-8 МГц", "ДМ-0,2-100 мкГн ±5%", "Экран", "Винт М2,5-6gx8.36.016",
         "AT24C256C-SSHL", "STM32F407VGT6", "Модуль", "Плата", "Колпачок", "Стойка", "Шайба 3",
         "К53-68-6,3 В-47 мкФ±20%", "Р1-12-0,25-4,7 кОм±5%", "Р1-12-0,25-4.7 кОм±5%"]
SUPPLY = ["ОЖО.460.107ТУ", "ШКАБ.434110.002ТУ", "АЕЯР.431200.424-14ТУ", "аА0.336.076ТУ",
          "ГЕ0.364.126ТУ", "ТФ0.338.027ТУ", "Microchip", "ГОСТ 17473-80", "", "бК0.347.364ТУ",
          "ОЖО.467.093ТУ", "ТУ\\путь", "АДПК.673541.001ТУ"]
EXPLANATIONS = ["", "", "", "", "Резонатор кварцевый", "Микроконтроллер 32-разрядный",
                "Память EEPROM", "-25 В-22 мкФ±20%", "исполнение 2-05", "в корпусе Н04.16-2В"]


def long_text(rng):
    words = ["Модуль", "интерфейса", "RS-485", "с", "гальванической", "развязкой",
             "исполнение", "повышенной", "надёжности", "ТУ", "0,125", "±5%", "кОм", "AB-12"]
    text = " ".join(rng.choice(words) for _ in range(rng.randint(12, 40)))
    return "%s %s.%06d" % (text, rng.choice(["АБВГ", "ВГДЕ", "ЖЗИК"]), rng.randint(0, 999999))


def long_file_name(rng, index):
    """A report or project file name of about a hundred characters, Cyrillic with spaces."""
    words = ["Модуль", "интерфейса", "RS-485", "плата", "питания", "процессорный", "узел",
             "исполнение", "2", "с", "гальванической", "развязкой", "версия", "Ж", "ред"]
    name = "%02d" % index
    while len(name) < 90:
        name += " " + rng.choice(words)
    return name


def decimal_number(rng, index):
    return "АБВГ.%06d.%03d" % (rng.randint(400000, 769999), index)


def element_text(rng, long_share, long_explanations):
    if rng.random() < long_share:
        name = long_text(rng)
    else:
        name = rng.choice(NAMES)
        if rng.random() < 0.6:
            name += "-%d" % rng.randint(1, 999)
    explanation = rng.choice(EXPLANATIONS)
    if rng.random() < (0.5 if long_explanations else 0.03):
        explanation = long_text(rng)
    supply = rng.choice(SUPPLY)
    if rng.random() < 0.02:
        name += ' "в кавычках"'
    if rng.random() < 0.02:
        name += "\\хвост"
    return explanation, name, supply


def report_line(fmt, designator, quantity, explanation, name, supply, rng):
    sep = "@" if fmt == "pcad" else "\t"
    description = "%s\\%s\\%s" % (explanation, name, supply)
    if rng.random() < 0.01:
        description = "%s\\%s" % (explanation, name)  # two sub-fields only
    if rng.random() < 0.01:
        description = name  # no backslash at all
    return '"%s"%s"%s"%s"%s"' % (designator, sep, quantity, sep, description)


def malformed_line(rng, fmt):
    sep = "@" if fmt == "pcad" else "\t"
    return rng.choice([
        "", "   ", "C1 1 без кавычек", '"C1"', '"C1"%s"1"' % sep,
        '"C1"%s"abc"%s"\\Имя\\ТУ"' % (sep, sep), '"C1"%s"0"%s"\\Имя\\ТУ"' % (sep, sep),
        '"C1"%s"-2"%s"\\Имя\\ТУ"' % (sep, sep), '"R"%s"1"%s"\\Имя\\ТУ"' % (sep, sep),
        '""%s"1"%s"\\Имя\\ТУ"' % (sep, sep), '"C7"%s"1"%s"\\\\"' % (sep, sep),
        '"C1"%s"1"%s"\\Имя\\ТУ"%s"лишнее"' % (sep, sep, sep), '"' * 7,
        '"C1"@"1"\t"\\смешанные\\разделители"', '"C99999999999"%s"1"%s"\\Имя\\ТУ"' % (sep, sep),
        '"C1"%s"99999999999"%s"\\Имя\\ТУ"' % (sep, sep), "#комментарий", '"DD1"%s" 2 "%s"\\1564ЛА3\\ТУ"' % (sep, sep),
    ])


def designator_for(rng, letters, counters):
    counters[letters] = counters.get(letters, 0) + rng.choice([1, 1, 1, 2, 5])
    return "%s%d" % (letters, counters[letters])


def write_case(root, index, rng, canvas_root, long_names=False):
    case = os.path.join(root, "c%04d" % index)
    project = os.path.join(case, "project")
    os.makedirs(project)
    os.makedirs(os.path.join(case, "run"))
    size = rng.choice(["tiny", "small", "small", "medium", "medium", "large", "huge"])
    block_count = {"tiny": 1, "small": rng.randint(1, 3), "medium": rng.randint(2, 6),
                   "large": rng.randint(4, 10), "huge": rng.randint(1, 4)}[size]
    lines_per_block = {"tiny": (0, 6), "small": (3, 30), "medium": (10, 80), "large": (20, 120),
                       "huge": (150, 600)}[size]
    malformed_share = rng.choice([0.0, 0.0, 0.02, 0.1, 0.3])
    reserved_share = rng.choice([0.0, 0.05, 0.2])
    long_share = 0.5 if long_names else rng.choice([0.0, 0.0, 0.02, 0.1])
    crlf = rng.random() < 0.7
    numbers = [decimal_number(rng, i) for i in range(block_count)]
    if rng.random() < 0.05 and block_count > 1:
        numbers[-1] = numbers[0]  # one decimal number twice
    formats = [rng.choice(["pcad", "ad"]) for _ in range(block_count)]
    # Children: a tree with some blocks used by two parents; sometimes a cycle.
    children = {i: [] for i in range(block_count)}
    for i in range(1, block_count):
        parent = rng.randrange(0, i)
        children[parent].append(i)
        if rng.random() < 0.25 and i > 1:
            children[rng.randrange(0, i)].append(i)  # shared block
    if block_count > 1 and rng.random() < 0.15:
        a = rng.randrange(1, block_count)
        children[a].append(rng.randrange(0, a + 1))  # cycle (or a block holding itself)
    empty_blocks = {i for i in range(block_count) if rng.random() < 0.08}
    # Components: each of one kind (designator letters), as on real boards.
    pool = [(rng.choice(LETTERS[:14]) if rng.random() < 0.8 else rng.choice(LETTERS),)
            + element_text(rng, long_share, long_names) for _ in range(rng.randint(3, 60))]

    for b in range(block_count):
        fmt = formats[b]
        lines = []
        counters = {}
        if b not in empty_blocks:
            for _ in range(rng.randint(*lines_per_block)):
                roll = rng.random()
                if roll < malformed_share:
                    lines.append(malformed_line(rng, fmt))
                    continue
                if roll < malformed_share + reserved_share:
                    letters = rng.choice(RESERVED)
                    designator = designator_for(rng, letters, counters) if letters else str(
                        rng.randint(1, 99))
                    explanation, name, supply = rng.choice(pool)[1:]
                else:
                    letters, explanation, name, supply = rng.choice(pool)
                    designator = designator_for(rng, letters, counters)
                quantity = rng.choice([1, 1, 1, 1, 2, 3, 10])
                lines.append(report_line(fmt, designator, quantity, explanation, name, supply, rng))
            for child in children[b]:
                copies = rng.choice([1, 1, 2, 3])
                lines.insert(rng.randint(0, len(lines)), report_line(
                    fmt, "A%d" % (child + rng.randint(1, 50)), copies,
                    rng.choice(["", "Модуль"]), "Блок %d" % child, numbers[child], rng))
            if rng.random() < 0.05:  # a reference to a block the project does not list
                lines.append(report_line(fmt, "A99", 1, "", "Чужой блок", "АБВГ.999999.999", rng))
        elif rng.random() < 0.5:
            lines = ['"KT1"@"1"@"\\Контрольная точка\\"'] if fmt == "pcad" else []
        data = ("\r\n" if crlf else "\n").join(lines)
        if lines and rng.random() < 0.8:
            data += "\r\n" if crlf else "\n"
        raw = data.encode("cp1251", errors="replace")
        # A byte Windows-1251 does not define (left out of the long-name cases, which compare
        # the Windows build with the Linux one: Qt's codecs read that byte differently there).
        if rng.random() < 0.03 and not long_names:
            raw += b'"C1"@"1"@"\\\x98\\\x98"\r\n'
        name = "b%02d.%s" % (b, "BOM" if rng.random() < 0.05 else "bom")
        if long_names:
            name = "b" + long_file_name(rng, b) + ".bom"
        with open(os.path.join(project, name), "wb") as f:
            f.write(raw)

    do_lines = []
    if rng.random() < 0.5:
        do_lines.append("# проект %d" % index)
    for b in range(block_count):
        name = os.listdir(project)
        report = "./" + [n for n in name if n.startswith(("b%02d." % b, "b%02d " % b))][0]
        number = numbers[b]
        fmt = formats[b]
        roll = rng.random()
        if roll < 0.03:
            number = number.replace(".", " ", 1)  # forbidden character
        elif roll < 0.05:
            report = "./missing%d.bom" % b
        elif roll < 0.07:
            fmt = "orcad"
        elif roll < 0.08:
            number = ""
        elif roll < 0.09:
            do_lines.append("строка без точки")
        elif roll < 0.10:
            do_lines.append('"%s"   "%s"' % (report, number))  # a field missing
            continue
        spacing = " " * rng.randint(1, 8)
        do_lines.append('"%s"%s"%s"%s"%s"' % (report, spacing, number, spacing, fmt))
        if rng.random() < 0.05:
            do_lines.append("# " + long_text(rng))
    if rng.random() < 0.02:
        do_lines = ["# только комментарии"]
    do_data = ("\r\n" if crlf else "\n").join(do_lines) + ("\r\n" if crlf else "\n")
    do_name = rng.choice(["proj.do", "проект.do"]) if rng.random() < 0.1 else "proj.do"
    if long_names:
        do_name = "проект " + long_file_name(rng, index) + ".do"
    with open(os.path.join(project, do_name), "wb") as f:
        f.write(do_data.encode("cp1251", errors="replace"))

    # The run: options, environment, folders.
    args = []
    env = {}
    roll = rng.random()
    if roll < 0.1:
        args.append("--quiet")
    elif roll < 0.25:
        args.append("--verbose")
    if rng.random() < 0.1:
        args += ["--canvas", canvas_root]
    if size in ("tiny", "small") and rng.random() < 0.1:
        args.append("--pdf")
    project_arg = "../project/" + do_name
    special = rng.random()
    if special < 0.02:
        project_arg = "../project/absent.do"
    elif special < 0.03:
        project_arg = os.path.join(project, do_name)  # absolute
    args.append(project_arg)
    if rng.random() < 0.04:
        env["BOM2ESKD_FAIL_WRITE"] = rng.choice([".txt", ".sch", "ПЭ3.sch", "ВП.sch", ".log"])
    if rng.random() > 0.03:
        os.makedirs(os.path.join(case, "out"))
    if rng.random() > 0.02:
        os.symlink(os.path.relpath(canvas_root, case), os.path.join(case, "canvas"))
    with open(os.path.join(case, "case.json"), "w", encoding="utf-8") as f:
        json.dump({"args": args, "env": env}, f, ensure_ascii=False)


def special_cases(root, start, canvas_root):
    """Argument mistakes and the demo project: a few fixed cases after the generated ones."""
    cases = [[], ["--help"], ["--version"], ["--bogus", "x.do"], ["a.do", "b.do"],
             ["--quiet", "--verbose", "x.do"], ["--canvas", "/nonexistent", "x.do"], [""]]
    for offset, args in enumerate(cases):
        case = os.path.join(root, "c%04d" % (start + offset))
        os.makedirs(os.path.join(case, "run"))
        os.makedirs(os.path.join(case, "out"))
        with open(os.path.join(case, "case.json"), "w", encoding="utf-8") as f:
            json.dump({"args": args, "env": {}}, f)
    return start + len(cases)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", help="folder to write the cases into (emptied first)")
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--seed", type=int, default=12)
    parser.add_argument("--canvas", required=True, help="the repository's canvas folder")
    parser.add_argument("--demo", help="the demo project folder, added as one more case")
    parser.add_argument("--demo-pdf", action="store_true", help="the demo case runs with --pdf")
    parser.add_argument("--long-names", action="store_true",
                        help="long element texts and long Cyrillic file names in every case")
    options = parser.parse_args()
    if os.path.exists(options.out):
        shutil.rmtree(options.out)
    os.makedirs(options.out)
    canvas_root = os.path.join(os.path.abspath(options.out), "canvas")
    shutil.copytree(options.canvas, canvas_root)
    rng = random.Random(options.seed)
    for index in range(options.count):
        write_case(options.out, index, rng, canvas_root, options.long_names)
    next_index = special_cases(options.out, options.count, canvas_root)
    if options.demo:
        case = os.path.join(options.out, "c%04d" % next_index)
        shutil.copytree(options.demo, os.path.join(case, "project"))
        os.makedirs(os.path.join(case, "run"))
        os.makedirs(os.path.join(case, "out"))
        os.symlink(os.path.relpath(canvas_root, case), os.path.join(case, "canvas"))
        with open(os.path.join(case, "case.json"), "w", encoding="utf-8") as f:
            json.dump({"args": ["--verbose"] + (["--pdf"] if options.demo_pdf else []) +
                       ["../project/demo.do"], "env": {}}, f)


if __name__ == "__main__":
    main()
