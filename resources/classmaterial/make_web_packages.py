#!/usr/bin/env python3
"""Packs the class's web pages that the program may keep a local copy of.

Each folder named in PACKAGES becomes packages/<ID>.zip, where ID is the upper-case MD5
of the folder's files (their paths and bytes, in path order).  The zip holds the pages
and a file named ID, by which the program knows a package it unpacked is complete.
packages/webpackages.json tells the embedded room's class server which pages each package
holds:  [{"pages": "web/reading/", "zipMd5": ID, "package": "packages/ID.zip"}].

The zip is written the same way each time (fixed dates and order), so running this again
without a change to the pages changes nothing.  Run it from anywhere:
    python3 resources/classmaterial/make_web_packages.py
"""
import hashlib
import json
import pathlib
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
PACKAGES = ["web/reading"]
FIXED_DATE = (2026, 1, 1, 0, 0, 0)


def files_of(folder):
    return sorted(p for p in folder.rglob("*") if p.is_file())


def package_id(folder):
    digest = hashlib.md5()
    for path in files_of(folder):
        digest.update(path.relative_to(folder).as_posix().encode() + b"\0")
        digest.update(path.read_bytes())
    return digest.hexdigest().upper()


def write_zip(folder, ident, target):
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
        for path in files_of(folder):
            info = zipfile.ZipInfo(path.relative_to(folder).as_posix(), FIXED_DATE)
            info.external_attr = 0o644 << 16
            archive.writestr(info, path.read_bytes(), zipfile.ZIP_DEFLATED)
        marker = zipfile.ZipInfo(ident, FIXED_DATE)
        marker.external_attr = 0o644 << 16
        archive.writestr(marker, ident + "\n", zipfile.ZIP_DEFLATED)


def main():
    out = HERE / "packages"
    out.mkdir(exist_ok=True)
    for old in out.glob("*.zip"):
        old.unlink()
    manifest = []
    for name in PACKAGES:
        folder = HERE / name
        ident = package_id(folder)
        write_zip(folder, ident, out / (ident + ".zip"))
        manifest.append({"pages": name + "/", "zipMd5": ident,
                         "package": "packages/" + ident + ".zip"})
    (out / "webpackages.json").write_text(json.dumps(manifest, indent=2) + "\n")


if __name__ == "__main__":
    main()
