#!/usr/bin/python3
"""Writes the registration files, the batch files through which the host starts the tool.

The host reads a registration file in its own way: as Shift_JIS (code page 932) with CR LF line
ends and no byte-order mark, its leading REM lines as the memo and the questions it asks the
user. Their sources in registration/*.bat.in are kept in UTF-8 with LF, so that they read and
diff like any other text; this script turns each into the bytes the host expects and refuses a
source that cannot become one (a character outside code page 932, a CR, a byte-order mark, a
name that is not plain ASCII).

Usage: scripts/make-registration.py <output folder> [--source registration]
Writes <output folder>/<name>.bat for every registration/<name>.bat.in.
"""

import argparse
import pathlib
import sys


def convert(source: pathlib.Path) -> bytes:
    raw = source.read_bytes()
    if raw.startswith(b"\xef\xbb\xbf"):
        sys.exit(f"make-registration: {source} starts with a byte-order mark")
    if b"\r" in raw:
        sys.exit(f"make-registration: {source} holds a CR; keep the source in LF")
    text = raw.decode("utf-8")
    if not text.endswith("\n"):
        sys.exit(f"make-registration: {source} does not end with a line break")
    out = bytearray()
    for number, line in enumerate(text[:-1].split("\n"), start=1):
        try:
            out += line.encode("cp932") + b"\r\n"
        except UnicodeEncodeError as e:
            sys.exit(f"make-registration: {source}:{number}: {line[e.start:e.end]!r} has no "
                     "code page 932 form")
    return bytes(out)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--source", default=None)
    args = parser.parse_args()

    root = pathlib.Path(__file__).resolve().parent.parent
    source = pathlib.Path(args.source) if args.source else root / "registration"
    sources = sorted(source.glob("*.bat.in"))
    if not sources:
        sys.exit(f"make-registration: no registration sources in {source}")
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for src in sources:
        name = src.name[: -len(".in")]
        # Any unzip program and any file system keep an ASCII name as it is; the memo inside
        # carries the Japanese.
        if not name.isascii():
            sys.exit(f"make-registration: {name} is not an ASCII name")
        (out / name).write_bytes(convert(src))


if __name__ == "__main__":
    main()
