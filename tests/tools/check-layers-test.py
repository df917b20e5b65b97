#!/usr/bin/env python3
"""tools/check-layers.py on a small tree: includes down the layers pass, each kind of include that
runs back up fails and is named."""
import pathlib
import subprocess
import sys
import tempfile

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-layers.py"


def run(files: dict[str, str]) -> tuple[int, str]:
    with tempfile.TemporaryDirectory() as d:
        for name, text in files.items():
            path = pathlib.Path(d) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        r = subprocess.run([sys.executable, str(SCRIPT), d], capture_output=True, text=True)
        return r.returncode, r.stderr


def main() -> int:
    down = {
        "runtime/Clip.h": '#include <string>\n#include "runtime/Event.h"\n',
        "services/AdManager.h": '#include "runtime/EventDispatcher.h"\n',
        "ads/GameAds.h": '#include "services/AdManager.h"\n#include "ads/AdMobAsV3.h"\n',
        "crosspromo/Banner.cpp": '#include "localization/core/Unicode.h"\n#include "nlohmann/json.hpp"\n',
        "game/GameRoot.h": '#include "services/AdManager.h"\n#include "ShellArt.h"\n',
        "gameplay/Level.cpp": '#include "game/GameRoot.h"\n',
        "app/App.cpp": '#include "gameplay/Gameplay.h"\n#include "ads/GameAds.h"\n',
    }
    failures = []
    code, err = run(down)
    if code != 0:
        failures.append(f"a tree that keeps to the layers failed:\n{err}")
    cases = [
        ("crosspromo/CrossPromotionService.h", '#include "game/services/Services.h"\n', "crosspromo/ may include only"),
        ("runtime/Stage.cpp", '  #  include "services/AdManager.h"\n', "runtime/ may include only runtime"),
        ("services/Localization.h", '#include "localization/TranslateClass.h"\n', "services/ may include only"),
        ("game/StartUp.cpp", '#include "ads/GameAds.h"\n', "game/ may include only"),
        ("game/Game.cpp", '#include "gameplay/Gameplay.h"\n', "game/ may include only"),
        ("gameplay/Level.h", '#include "app/App.h"\n', "gameplay/ may include only"),
        ("ads/Backends.cpp", '#include "crosspromo/Market.h"\n', "ads/ may include only"),
        ("newlayer/Thing.h", "\n", "not a known layer"),
    ]
    for name, text, expected in cases:
        code, err = run({**down, name: text})
        if code != 1 or expected not in err or (name.split("/")[0] != "newlayer" and f"src/{name}:1" not in err):
            failures.append(f"{name} with {text.strip()!r}: exit {code}, expected a failure naming it:\n{err}")
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
