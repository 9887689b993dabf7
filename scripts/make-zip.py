#!/usr/bin/python3
"""Packs a folder into a zip archive that depends on nothing but the files' contents.

Every entry gets the same date (SOURCE_DATE_EPOCH, in UTC), fixed Unix permissions (0755 for
folders and .exe files, 0644 for the rest) and no extra fields; entries are sorted by name, a
folder before what it holds. So the same files give the same archive, byte for byte, whatever
the clock, the time zone, the umask or the order of the file system.

Usage: SOURCE_DATE_EPOCH=<seconds> scripts/make-zip.py <archive.zip> <folder>
The folder goes into the archive under its own name.
"""

import os
import pathlib
import sys
import time
import zipfile


def main() -> None:
    if len(sys.argv) != 3 or "SOURCE_DATE_EPOCH" not in os.environ:
        sys.exit(__doc__)
    archive, folder = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    # Zip dates are local dates without a zone, from 1980 on; UTC keeps them the same everywhere.
    date = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]

    entries = [folder] + sorted(folder.rglob("*"))
    with zipfile.ZipFile(archive, "w") as z:
        for path in sorted(entries, key=lambda p: p.relative_to(folder.parent).as_posix()):
            name = path.relative_to(folder.parent).as_posix()
            info = zipfile.ZipInfo(name + "/" if path.is_dir() else name, date_time=date)
            info.create_system = 3  # Unix: the permissions below are what unzip applies
            if path.is_dir():
                info.external_attr = (0o40755 << 16) | 0x10  # plus the MS-DOS folder bit
                z.writestr(info, b"")
            else:
                mode = 0o100755 if path.suffix == ".exe" else 0o100644
                info.external_attr = mode << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, path.read_bytes(), compresslevel=9)


if __name__ == "__main__":
    main()
