#!/usr/bin/env python3
"""Fails on any way out of the game that skips the runtime's gated opener.

Every address goes through rt::Runtime::urls(), which asks the grown-up's gate. Only the opener's
own home (src/runtime/net), the desktop's (src/backend/net) and the app that chooses one
(src/app) may build an opener or start a program; anywhere else that is a way out the gate never
sees. Usage: check-url-openers.py SRC_DIR, or --self-test.
"""
import pathlib
import re
import sys

ALLOWED = ("runtime/net/", "backend/net/", "app/")

RULES = [
    ("builds an opener", re.compile(r"\b(?:make_unique|make_shared)\s*<\s*[\w:]*UrlOpener\s*>|\bnew\s+[\w:]*UrlOpener\b")),
    ("defines an opener", re.compile(r"\b(?:class|struct)\s+\w+[^;{]*:\s*(?:public|private|protected)?\s*[\w:]*UrlOpener\b")),
    ("opens past the gate", re.compile(r"\burls\s*->\s*open\s*\(")),
    ("starts the desktop's opener", re.compile(r"xdg-open|gio\s+open|SDL_OpenURL")),
    ("starts a program", re.compile(r"\b(?:std::)?system\s*\(|\bposix_spawnp?\s*\(|\bpopen\s*\(|\bexec[lv]p?e?\s*\(|\bfork\s*\(")),
]


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def problems(path_name, text):
    if path_name.startswith(ALLOWED):
        return []
    out = []
    for number, line in enumerate(strip_comments(text).split("\n"), 1):
        for what, rule in RULES:
            if rule.search(line):
                out.append(f"src/{path_name}:{number}: {what}: {line.strip()}")
    return out


def self_test():
    bad = {
        "dialogs/A.cpp": "auto o = std::make_unique<rt::RecordingUrlOpener>();",
        "game/B.h": "class Sneaky : public rt::UrlOpener {",
        "crosspromo/C.cpp": "services.urls->open(url);",
        "ads/D.cpp": 'run("xdg-open " + url);',
        "ads/E.cpp": "std::system(command.c_str());",
        "game/F.cpp": "posix_spawnp(&pid, p, nullptr, nullptr, argv, environ);",
    }
    good = {
        "dialogs/A.cpp": "runtime_.urls().open(page);  // xdg-open is the backend's",
        "backend/net/SystemUrlOpener.cpp": "posix_spawnp(&pid, p, nullptr, nullptr, argv, environ);",
        "app/App.cpp": "s.services.urls = std::make_unique<rt::RecordingUrlOpener>();",
        "game/G.cpp": "/* system(x) */ int ecosystem(int);",
    }
    failed = [f"missed: {name}" for name, text in bad.items() if not problems(name, text)]
    failed += [f"false alarm: {p}" for name, text in good.items() for p in problems(name, text)]
    for f in failed:
        print(f)
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    src = pathlib.Path(sys.argv[1])
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix in (".h", ".cpp", ".hpp", ".cc"):
            found += problems(path.relative_to(src).as_posix(), path.read_text(errors="replace"))
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
