"""What every art script does last: write the symbol files it made, or with --check fail when the
committed ones differ (the tools.art_* tests run that way), so art is edited in its script."""
import sys


def write_or_check(outputs):
    """outputs: (name shown, path, text) for each file the script makes."""
    changed = [(name, path, text) for name, path, text in outputs if not path.exists() or path.read_text() != text]
    if "--check" in sys.argv[1:]:
        if changed:
            sys.exit("would change: " + ", ".join(name for name, _, _ in changed) + " (run the script)")
        return 0
    for name, path, text in changed:
        path.write_text(text)
        print("wrote", name)
    return 0
