#!/usr/bin/env python3
"""Writes the help pages of the program folder from their sources.

src/resources/help/<lang>.txt holds one language's topics:
    @title, @contents, @back, @lang   the page texts of that language
    = <context> | <title>             a topic; its lines follow
    - text                            an item of a list
    other lines                       paragraphs (HTML allowed)
The pages go to src/resources/program/help/ (copied next to the program):
the contents <name>.html and one page per topic <name>/<context>.html.
Run it after editing a source and commit what it writes.
"""
import html
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src", "resources", "help")
OUT = os.path.join(ROOT, "src", "resources", "program", "help")
# language source -> folder under help/ and the help file's name
TARGETS = {"pl": ("", "Zelmont"), "en": ("", "Zelmonte"), "ru": ("ru", "Zelmonte")}

STYLE = ("body{font-family:sans-serif;max-width:50em;margin:1em auto;padding:0 1em;line-height:1.4}"
         "h1{font-size:1.4em;color:#003080}nav{margin-bottom:1em}")


def parse(path):
    meta, topics, cur = {}, [], None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("@"):
                key, _, value = line[1:].partition(" ")
                meta[key] = value.strip()
            elif line.startswith("= "):
                number, _, title = line[2:].partition("|")
                cur = {"context": int(number), "title": title.strip(), "lines": []}
                topics.append(cur)
            elif line.strip() and cur is not None:
                cur["lines"].append(line)
    return meta, topics


def body(lines):
    out, in_list = [], False
    for line in lines:
        if line.startswith("- "):
            if not in_list:
                out.append("<ul>")
                in_list = True
            out.append("<li>%s</li>" % line[2:])
        else:
            if in_list:
                out.append("</ul>")
                in_list = False
            out.append("<p>%s</p>" % line)
    if in_list:
        out.append("</ul>")
    return "\n".join(out)


def page(lang, title, nav, content):
    return ("<!DOCTYPE html>\n<html lang=\"%s\">\n<head>\n<meta charset=\"utf-8\">\n<title>%s</title>\n"
            "<style>%s</style>\n</head>\n<body>\n%s<h1>%s</h1>\n%s\n</body>\n</html>\n"
            % (lang, html.escape(title), STYLE, nav, html.escape(title), content))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    for lang, (folder, name) in TARGETS.items():
        meta, topics = parse(os.path.join(SRC, lang + ".txt"))
        base = os.path.join(OUT, folder) if folder else OUT
        items = "\n".join('<li><a id="%d" href="%s/%d.html">%s</a></li>'
                          % (t["context"], name, t["context"], html.escape(t["title"])) for t in topics)
        write(os.path.join(base, name + ".html"),
              page(meta["lang"], meta["title"], "", "<h2>%s</h2>\n<ul>\n%s\n</ul>" % (meta["contents"], items)))
        for t in topics:
            nav = '<nav><a href="../%s.html">%s</a></nav>\n' % (name, html.escape(meta["back"]))
            write(os.path.join(base, name, "%d.html" % t["context"]),
                  page(meta["lang"], t["title"], nav, body(t["lines"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
