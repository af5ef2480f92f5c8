#!/usr/bin/env python3
"""Writes the English and Russian language modules of the program folder.

src/resources/lang/strings.tsv: number, English, Russian text of every
string resource; src/resources/lang/forms.tsv: form, control, English,
Russian text of the forms' own texts. The modules go to
src/resources/program/lang/zelmont.en and zelmont.ru (copied next to the
program). A fixed-width event text (a Polish text padded with blanks) is
padded to the same width, so the event list's columns stay in line. Run it
after editing a table and commit what it writes.
"""
import glob
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LANG = os.path.join(ROOT, "src", "resources", "lang")
OUT = os.path.join(ROOT, "src", "resources", "program", "lang")
MODULES = [("en", "English", 1), ("ru", "Russian", 2)]


def rows(path, width):
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != width:
                sys.exit("%s:%d: expected %d columns" % (path, n, width))
            yield cols


def polish_table():
    table = {}
    for path in glob.glob(os.path.join(ROOT, "src", "resources", "strings", "*.txt")):
        for cols in rows(path, 2):
            table[int(cols[0])] = cols[1]
    return table


def fitted(polish, text):
    # Fixed-width texts: a long Polish text ending in blanks, or one with the
    # system mark "- (S)" at its column.
    mark = "- (S)"
    if polish.endswith(mark) and text.endswith(mark):
        head = text[: -len(mark)].rstrip()
        return head.ljust(len(polish) - len(mark)) + mark
    if len(polish) >= 20 and polish != polish.rstrip(" "):
        return text.ljust(len(polish))
    return text


def main():
    polish = polish_table()
    strings = list(rows(os.path.join(LANG, "strings.tsv"), 3))
    forms = list(rows(os.path.join(LANG, "forms.tsv"), 4))
    missing = sorted(set(polish) - {int(c[0]) for c in strings})
    if missing:
        sys.exit("strings without a translation: %s" % missing)
    os.makedirs(OUT, exist_ok=True)
    for code, name, col in MODULES:
        out = ["# Zelmont language module: %s. Written by scripts/make-language-modules.py." % name, "[strings]"]
        for c in sorted(strings, key=lambda c: int(c[0])):
            number = int(c[0])
            out.append("%d\t%s" % (number, fitted(polish.get(number, ""), c[col])))
        current = None
        for c in forms:
            if c[0] != current:
                current = c[0]
                out += ["", "[form %s]" % current]
            out.append("%s\t%s" % (c[1], c[col + 1]))
        with open(os.path.join(OUT, "zelmont." + code), "w", encoding="utf-8") as f:
            f.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
