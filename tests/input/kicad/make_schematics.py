#!/usr/bin/env python3
"""Writes the KiCad 9 schematics of the KiCad tests and of the KiCad demo (our own boards with
Russian fields). Run it after changing a board here; then export the netlists again with
tests/input/kicad/export.sh.

    python3 tests/input/kicad/make_schematics.py
"""
import os
import uuid

ROOT = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(ROOT, "..", "..", ".."))

# One plain symbol per kind: a box with two pins (what the netlist says of a symbol does not
# depend on its drawing). A symbol without pins stands for a mechanical item.
SYMBOLS = ["R", "C", "L", "D", "Q", "U", "X", "HS", "TP"]


def q(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def uid(name):
    return str(uuid.uuid5(uuid.NAMESPACE_URL, "bom2eskd:" + name))


def prop(name, value, hidden=True):
    hide = " (hide yes)" if hidden else ""
    return f'\t\t(property {q(name)} {q(value)} (at 0 0 0) (effects (font (size 1.27 1.27)){hide}))\n'


def lib_symbol(name):
    pins = "" if name in ("HS",) else (
        f'\t\t\t(symbol "{name}_1_1"\n'
        '\t\t\t\t(pin passive line (at 0 3.81 270) (length 1.27) (name "~" (effects (font (size 1.27 1.27)))) (number "1" (effects (font (size 1.27 1.27)))))\n'
        '\t\t\t\t(pin passive line (at 0 -3.81 90) (length 1.27) (name "~" (effects (font (size 1.27 1.27)))) (number "2" (effects (font (size 1.27 1.27)))))\n'
        '\t\t\t)\n')
    return (f'\t\t(symbol "bom:{name}"\n'
            '\t\t\t(exclude_from_sim no) (in_bom yes) (on_board yes)\n'
            + prop("Reference", name).replace("\t\t(", "\t\t\t(")
            + prop("Value", name).replace("\t\t(", "\t\t\t(")
            + prop("Footprint", "").replace("\t\t(", "\t\t\t(")
            + prop("Datasheet", "").replace("\t\t(", "\t\t\t(")
            + prop("Description", "").replace("\t\t(", "\t\t\t(")
            + f'\t\t\t(symbol "{name}_0_1"\n'
            '\t\t\t\t(rectangle (start -1.016 -2.54) (end 1.016 2.54) (stroke (width 0.254) (type default)) (fill (type none)))\n'
            '\t\t\t)\n'
            + pins +
            '\t\t\t(embedded_fonts no)\n'
            '\t\t)\n')


def symbol(project, sheet_uuid, index, kind, ref, value, fields, footprint="", in_bom=True,
           on_board=True, dnp=False):
    x = 25.4 + (index % 10) * 15.24
    y = 25.4 + (index // 10) * 20.32
    yes = lambda flag: "yes" if flag else "no"
    text = (f'\t(symbol\n\t\t(lib_id "bom:{kind}")\n\t\t(at {x:.2f} {y:.2f} 0)\n\t\t(unit 1)\n'
            f'\t\t(exclude_from_sim no)\n\t\t(in_bom {yes(in_bom)})\n\t\t(on_board {yes(on_board)})\n'
            f'\t\t(dnp {yes(dnp)})\n\t\t(uuid "{uid(project + ref + str(index))}")\n')
    text += prop("Reference", ref, False) + prop("Value", value, False)
    text += prop("Footprint", footprint) + prop("Datasheet", "") + prop("Description", "")
    for name, field in fields:
        text += prop(name, field)
    text += (f'\t\t(instances (project {q(project)} (path "/{sheet_uuid}" (reference {q(ref)}) '
             '(unit 1))))\n\t)\n')
    return text


def schematic(path, project, title_block, parts):
    sheet_uuid = uid(project)
    tb = "\t(title_block\n"
    for key in ("title", "date", "rev", "company"):
        if key in title_block:
            tb += f"\t\t({key} {q(title_block[key])})\n"
    for number, comment in sorted(title_block.get("comments", {}).items()):
        tb += f"\t\t(comment {number} {q(comment)})\n"
    tb += "\t)\n"
    text = ('(kicad_sch\n\t(version 20250114)\n\t(generator "eeschema")\n'
            f'\t(generator_version "9.0")\n\t(uuid "{sheet_uuid}")\n\t(paper "A4")\n' + tb +
            "\t(lib_symbols\n" + "".join(lib_symbol(s) for s in SYMBOLS) + "\t)\n")
    for index, part in enumerate(parts):
        text += symbol(project, sheet_uuid, index, **part)
    text += '\t(sheet_instances (path "/" (page "1")))\n\t(embedded_fonts no)\n)\n'
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def a(kind, name, document, **extra):
    """Set A fields: kind "singular {plural}", name template, supply document."""
    fields = [("Тип", kind), ("Наименование", name), ("Документ", document)]
    for key, value in extra.items():
        fields.append(({"note": "Примечание", "adjust": "Подбирают при регулировании",
                        "tolerance": "Допуск"}[key], value))
    return fields


RES = "Резистор {Резисторы}"
CAP = "Конденсатор {Конденсаторы}"
R_NAME = "Р1-12-0,125-${Значение}${ ±|Допуск|}"
R_DOC = "ШКАБ.434110.002ТУ"


def demo_board():
    """The KiCad demo: a small audio amplifier board, set A fields."""
    parts = [
        dict(kind="C", ref="C1", value="0.1u", footprint="C_0805",
             fields=a(CAP, "К10-17б-Н90-${Значение}", "ОЖО.460.107ТУ")),
        dict(kind="C", ref="C2", value="0.1u", footprint="C_0805",
             fields=a(CAP, "К10-17б-Н90-${Значение}", "ОЖО.460.107ТУ")),
        dict(kind="C", ref="C3", value="100µ", footprint="CP_6.3",
             fields=a(CAP, "К50-35-25 В-${Значение}", "ОЖО.464.214ТУ")),
        dict(kind="C", ref="C4", value="4n7", footprint="C_0805",
             fields=a(CAP, "К10-17б-Н90-${Значение}", "ОЖО.460.107ТУ")),
    ]
    for n in range(8, 12):
        parts.append(dict(kind="C", ref=f"C{n}", value="22p", footprint="C_0805",
                          fields=a(CAP, "К10-17б-М47-${Значение}${ ±|Допуск|}", "ОЖО.460.107ТУ",
                                   tolerance="5%", adjust="1")))
    parts += [
        dict(kind="U", ref="DA1", value="К140УД608", footprint="DIP-8",
             fields=a("Микросхема {Микросхемы}", "${Значение}", "бК0.347.004ТУ5")),
        dict(kind="L", ref="L1", value="33u", footprint="L_1210",
             fields=a("Дроссель {Дроссели}", "ДМ-0,1-${Значение}", "ГИ0.477.005ТУ")),
        dict(kind="R", ref="R1", value="10k", footprint="R_0805",
             fields=a(RES, R_NAME, R_DOC, tolerance="5%")),
        dict(kind="R", ref="R2", value="4.7k", footprint="R_0805",
             fields=a(RES, R_NAME, R_DOC, tolerance="5%")),
        dict(kind="R", ref="R3", value="1R5", footprint="R_0805",
             fields=a(RES, R_NAME, R_DOC, tolerance="5%")),
        dict(kind="R", ref="R4", value="330", footprint="R_0805",
             fields=a(RES, R_NAME, R_DOC, tolerance="5%")),
        dict(kind="R", ref="R5", value="100k", footprint="R_0805",
             fields=a(RES, R_NAME, R_DOC, tolerance="5%", adjust="1",
                      note="51...150 кОм")),
        dict(kind="R", ref="R6", value="2.2k", footprint="R_0805", dnp=True,
             fields=a(RES, R_NAME, R_DOC, tolerance="5%")),
        dict(kind="D", ref="VD1", value="КД522Б", footprint="D_DO-35",
             fields=a("Диод {Диоды}", "${Значение}", "дР3.362.029ТУ")),
        dict(kind="Q", ref="VT1", value="КТ3102Б", footprint="TO-92",
             fields=a("Транзистор {Транзисторы}", "${Значение}", "аА0.336.122ТУ")),
        dict(kind="Q", ref="VT2", value="КТ3107Б", footprint="TO-92",
             fields=a("Транзистор {Транзисторы}", "${Значение}", "аА0.336.170ТУ")),
        dict(kind="X", ref="XP1", value="PLS-4", footprint="PinHeader_1x04",
             fields=a("Вилка {Вилки}", "Вилка ${Значение}", "Connfly",
                      note="Отв. часть PBS-4")),
        dict(kind="TP", ref="TP1", value="TP", footprint="TestPoint", in_bom=False,
             fields=[]),
        dict(kind="HS", ref="HS1", value="HS 104-30", on_board=False,
             fields=a("Радиатор {Радиаторы}", "Радиатор ${Значение}", "Fischer Elektronik")),
    ]
    schematic(os.path.join(REPO, "examples", "kicad", "amplifier.kicad_sch"), "amplifier",
              {"title": "Усилитель звуковой частоты\nСхема электрическая принципиальная",
               "date": "03.25", "rev": "1", "company": "ООО «Вектор»",
               "comments": {1: "АБВГ.468711.001 Э3", 2: "Иванов И.И.", 3: "Петров П.П.",
                            4: "Смирнов А.А.", 5: "Сидоров С.С.", 6: "Кузнецов К.К."}},
              parts)


def b(group, mark, value_class="", standard="", **extra):
    fields = [("Группа", group), ("Марка", mark), ("Класс точности", value_class),
              ("Стандарт", standard)]
    names = {"type": "Тип", "note": "Примечание", "adjust": "Подбирают при регулировании",
             "excluded": "Исключён из ПЭ", "value": "Значение"}
    for key, value in extra.items():
        fields.append((names[key], value))
    return fields


def set_b_board():
    """Set B fields, the fields of neither set, a character Windows-1251 lacks, the flags, and
    references KiCad leaves unannotated or twice."""
    parts = [
        dict(kind="C", ref="C1", value="4.7мк", fields=b(CAP, "К10-17б-Н90-", "", "ОЖО.460.107ТУ")),
        dict(kind="C", ref="C2", value="100n",
             fields=b(CAP, "GRM21-X7R-", "±10%", "Murata", type="50 В")),
        dict(kind="R", ref="R1", value="330к",
             fields=b(RES, "С2-29В-0,125-", "±1%", "ОЖО.467.099ТУ", adjust="1")),
        dict(kind="R", ref="R2", value="68", fields=b(RES, "С2-29В-0,125-", "±1%",
                                                         "ОЖО.467.099ТУ", note="✓ проверить")),
        dict(kind="U", ref="DD1", value="STM32F103C8T6",
             fields=b("Микросхема {Микросхемы}", "", "", "STMicroelectronics",
                      value="STM32F103C8T6")),
        dict(kind="X", ref="XS1", value="Гнездо", fields=b("Розетка {Розетки}", "PBS-4", "", "Connfly",
                                                           excluded="")),
        dict(kind="L", ref="L1", value="10u", fields=[]),
        dict(kind="D", ref="VD1", value="~", fields=[]),
        dict(kind="R", ref="R3", value="1k", dnp=True, fields=b(RES, "С2-29В-0,125-", "", "ОЖО.467.099ТУ")),
        dict(kind="R", ref="R4", value="1k", in_bom=False, fields=[]),
        dict(kind="R", ref="R?", value="2k", fields=[]),
    ]
    schematic(os.path.join(ROOT, "set_b.kicad_sch"), "set_b",
              {"title": "Модуль контроллера", "company": "АО «Н»",
               "comments": {1: "АБВГ.467444.020Э3", 2: "Разработчиков"}}, parts)


if __name__ == "__main__":
    demo_board()
    set_b_board()
