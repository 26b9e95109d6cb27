"""Reads the program's window over the AT-SPI accessibility bus, as a screen
reader does, and checks each line's name and description; each
DESCRIPTION=TEXT given must also be read exactly, and each DESCRIPTION~REGEX
must match the whole text read.

Usage: atspi_reader.py APPLICATION_NAME [DESCRIPTION=TEXT | DESCRIPTION~REGEX ...]
       atspi_reader.py APPLICATION_NAME --print FILE
       atspi_reader.py APPLICATION_NAME --extents
The second form also writes the five values read to FILE, as DESCRIPTION=TEXT;
the third prints only the window's size as it tells AT-SPI ("W H").
"""
import re
import sys
import time

import pyatspi

EXPECTED = {  # description -> how the name (the shown text) must start; a value follows
    "Rights notice": "Copyright",
    "Drive type and letter": "",
    "Volume serial number": "SN. ",
    "Total size in bytes": "TS. ",
    "File system": "FS. ",
    "Operating system platform, version and build": "OS. ",
}


def find_application(name):
    """The application of that name with a window, and how many of that name
    the bus has (a toolkit's bridge may register one more, with none)."""
    for _ in range(100):
        named = [app for app in pyatspi.Registry.getDesktop(0)
                 if app is not None and app.name == name]
        for app in named:
            if app.childCount > 0:
                return app, len(named)
        time.sleep(0.1)
    return None, 0


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def main(name, exact, out=None):
    app, named = find_application(name)
    if app is None:
        print(f"not ok - no application '{name}' with a window on the accessibility bus")
        return 1
    failures = []

    def check(ok, what):
        print(("ok - " if ok else "not ok - ") + what)
        failures.extend([] if ok else [what])
    check(named == 1, f"one application named {name!r} on the accessibility bus (saw {named})")
    nodes = list(walk(app))
    by_description = {n.description: n for n in nodes if n.description}
    read = lambda description: getattr(by_description.get(description), "name", None)
    for description, prefix in EXPECTED.items():
        text = read(description) or ""
        check(text.startswith(prefix) and len(text) > len(prefix),
              f"{description!r} reads {read(description)!r}")
    for description, text in exact.items():
        seen = read(description)
        check(re.fullmatch(text[1:], seen or "") if text.startswith("~") else seen == text,
              f"{description!r} is {text!r} (read {seen!r})")
    if out:
        with open(out, "w") as lines:
            lines.writelines(f"{d}={read(d) or ''}\n" for d in list(EXPECTED)[1:])
    check(read("Maker") == "Orlenda", f"'Maker' reads {read('Maker')!r}")
    check(any(n.name == "Banner" for n in nodes), "the text box is named 'Banner'")
    return 1 if failures else 0


def extents(name):
    app, _ = find_application(name)
    for window in app or []:
        e = window.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        print(e.width, e.height)
        return 0
    return 1


if __name__ == "__main__":
    if sys.argv[2:3] == ["--extents"]:
        sys.exit(extents(sys.argv[1]))
    if sys.argv[2:3] == ["--print"]:
        sys.exit(main(sys.argv[1], {}, sys.argv[3]))
    sys.exit(main(sys.argv[1], dict(re.sub(r"^([^=~]*)~", r"\1=~", a).split("=", 1) for a in sys.argv[2:])))
