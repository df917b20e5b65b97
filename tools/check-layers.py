#!/usr/bin/env python3
"""Fails on an include that runs back up the layers of src/ (see docs/architecture.md).

    tools/check-layers.py [SRC_DIR]

Each folder of src/ may include its own headers and those of the folders listed for it; a
folder not listed here is an error too, so a new one gets its place in the layers first.
"""
import pathlib
import re
import sys

# runtime (and the language table) -> services -> (backend | subsystems) -> game -> gameplay ->
# app. The shell and the levels reach the subsystems only through services/: src/app/ is the one
# place that wires them.
ALLOWED = {
    "runtime": set(),
    "languages": set(),
    "services": {"runtime"},
    "backend": {"runtime", "languages"},
    "localization": {"runtime", "services", "languages"},
    "ads": {"runtime", "services"},
    "dialogs": {"runtime", "services", "languages", "localization"},
    "crosspromo": {"runtime", "services", "languages", "localization"},
    "game": {"runtime", "services"},
    "gameplay": {"runtime", "services", "game"},
    "app": None,  # the program: anything
}


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def check(src: pathlib.Path) -> list[str]:
    problems = []
    for folder in sorted(p for p in src.iterdir() if p.is_dir()):
        if folder.name not in ALLOWED:
            problems.append(f"src/{folder.name}/: not a known layer; give it its place in tools/check-layers.py")
            continue
        allowed = ALLOWED[folder.name]
        if allowed is None:
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in (".h", ".cpp", ".hpp", ".inc"):
                continue
            rel = path.relative_to(src).as_posix()
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                top = target.split("/", 1)[0]
                if "/" not in target or top == folder.name or top not in ALLOWED:
                    continue  # a local or system header
                if top in allowed:
                    continue
                may = ", ".join(sorted(allowed | {folder.name}))
                problems.append(f'src/{rel}:{number}: includes "{target}"; {folder.name}/ may include only {may}')
    return problems


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src")
    problems = check(src)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check-layers: {len(problems)} include(s) against the layers", file=sys.stderr)
        return 1
    print("check-layers: every include keeps to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
