#!/usr/bin/env python3
"""Writes the fuzz_zip target's seeds into tests/fuzz/zip_seeds/: small games
zipped as zip tools make them (at the root, in one top folder with macOS's
resource forks, as Zip64, with a symbolic link). Run once; the seeds are kept.
  tests/fuzz/make_zip_seeds.py"""
import os
import zipfile

WHEN = (2024, 1, 1, 0, 0, 0)  # the same bytes on every run
MAIN = b"function draw() DrawText('hi', 10, 10) end\n"


def entry(name, mode=None, method=zipfile.ZIP_DEFLATED):
    info = zipfile.ZipInfo(name, WHEN)
    info.compress_type = method
    if mode is not None:
        info.external_attr = mode << 16
        info.create_system = 3  # Unix
    return info


os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), "zip_seeds"))
with zipfile.ZipFile("root.zip", "w") as z:
    z.writestr(entry("main.lua"), MAIN)
    z.writestr(entry("lib/"), b"")
    z.writestr(entry("lib/level.lua", 0o100644), b"return { red = 200 }\n")
    z.writestr(entry("level.txt", method=zipfile.ZIP_STORED), b"200\n")
with zipfile.ZipFile("top_folder.zip", "w") as z:
    z.writestr(entry("game/", 0o40755), b"")
    z.writestr(entry("game/main.lua", 0o100644), MAIN)
    z.writestr(entry("game/data.bin"), bytes(range(256)) * 4)
    z.writestr(entry("__MACOSX/game/._main.lua"), b"fork")
with zipfile.ZipFile("zip64.zip", "w") as z:
    with z.open(entry("main.lua"), "w", force_zip64=True) as f:
        f.write(MAIN)
with zipfile.ZipFile("link.zip", "w") as z:
    z.writestr(entry("main.lua"), MAIN)
    z.writestr(entry("link.lua", 0o120777, zipfile.ZIP_STORED), b"../../etc/passwd")
