#!/usr/bin/python3
"""Writes THIRD-PARTY-NOTICES.txt for Windows programs built here: what each links of the compiler's
runtime, and under which licence, with the licence texts as Debian ships them beside the compiler.
Tovrin's release puts one into each archive; a tool built on the library the same way can use it
too (docs/tool-authors.md).

The Windows programs are built by Debian's mingw-w64 (GCC, the "posix" flavour) and linked
statically, so each carries parts of three runtimes:
  - the MinGW-w64 runtime (mingw-w64-crt: the start-up code, libmingw32, libmingwex, libmoldname),
  - winpthreads, the threads of the "posix" flavour (its source paths are in the programs),
  - GCC's libstdc++ and libgcc.
Their copyright statements and licences come from the Debian packages' copyright files
(/usr/share/doc/mingw-w64-x86-64-dev/copyright, /usr/share/doc/gcc-mingw-w64-base/copyright): the
stanzas of the runtime's and winpthreads' sources (not the headers, tools or tests, which no
program carries; not the profiling code, which only -pg links), with the licence texts they name,
and GCC's statement on its runtime libraries with the GCC Runtime Library Exception.

Usage: scripts/third-party-notices.py OUTPUT PROGRAM...   (CR LF, for Windows editors)
"""

import pathlib
import re
import sys
import textwrap

MINGW = pathlib.Path("/usr/share/doc/mingw-w64-x86-64-dev/copyright")
GCC = pathlib.Path("/usr/share/doc/gcc-mingw-w64-base/copyright")


def stanzas(text: str) -> list:
    """The paragraphs of a machine-readable copyright file, each a dict of its fields."""
    result = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, key = {}, None
        for line in block.split("\n"):
            if line[:1] in (" ", "\t") and key:
                fields[key] += "\n" + line
            elif ":" in line:
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        result.append(fields)
    return result


def carried(files: str) -> bool:
    """Whether the sources of a stanza end up in a statically linked program."""
    patterns = files.split()
    def used(p: str) -> bool:
        if p.startswith("mingw-w64-crt/"):
            return not p.startswith(("mingw-w64-crt/profile/", "mingw-w64-crt/include/",
                                     "mingw-w64-crt/testcases/"))
        if p.startswith("mingw-w64-libraries/winpthreads/"):
            return not p.startswith("mingw-w64-libraries/winpthreads/tests_pthread/")
        return False
    return any(used(p) for p in patterns)


def licence_text(value: str) -> str:
    """The text of a License field: the lines after its name, with the "." paragraph marks."""
    lines = value.split("\n")[1:]
    return "\n".join("" if l.strip() == "." else l[1:] if l.startswith(" ") else l for l in lines)


def main() -> None:
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out, programs = pathlib.Path(sys.argv[1]), sys.argv[2:]
    for f in (MINGW, GCC):
        if not f.is_file():
            sys.exit(f"third-party-notices: {f} is missing (scripts/setup.sh release installs it)")
    mingw = stanzas(MINGW.read_text(encoding="utf-8"))

    # Licence texts given on their own ("License: NAME" with text, no Files field).
    texts = {s["License"].split("\n")[0]: licence_text(s["License"])
             for s in mingw if "License" in s and "Files" not in s and "\n" in s["License"]}
    parts, needed = [], []
    for s in mingw:
        if "Files" not in s:
            continue
        whole = s["Files"].strip() == "*"
        if not whole and not carried(s["Files"]):
            continue
        name = s["License"].split("\n")[0]
        if "\n" in s["License"]:
            texts.setdefault(name, licence_text(s["License"]))
        files = "every other file of the runtime" if whole else ", ".join(
            f for f in s["Files"].split() if carried(f))
        holders = "\n           ".join(h.strip() for h in s["Copyright"].split("\n"))
        parts.append(textwrap.fill(f"Files: {files}", 96, subsequent_indent="       ",
                                   break_on_hyphens=False) +
                     f"\nCopyright: {holders}\nLicense: {name}")
        for n in re.split(r"\s+(?:and|or)\s+", name):
            if n not in needed:
                needed.append(n)

    gcc = GCC.read_text(encoding="utf-8")
    statement = gcc[gcc.index("GCC is Copyright"):gcc.index("The libbacktrace library")].strip()
    exception = gcc[gcc.index("GCC RUNTIME LIBRARY EXCEPTION"):gcc.index("2. No Weakening of GCC Copyleft")]
    exception += gcc[gcc.index("2. No Weakening of GCC Copyleft"):].split("\n\n\n")[0]

    rule = "=" * 76
    lines = [
        "Third-party notices",
        "",
        "These programs are built with Debian's MinGW-w64 cross compiler (GCC, the \"posix\" threads",
        "flavour) and linked statically: each of them carries parts of the compiler's runtime.",
        "",
    ]
    for p in programs:
        lines.append(f"  {p}: the MinGW-w64 runtime (mingw-w64-crt), winpthreads, libstdc++ and libgcc")
    lines += [
        "",
        "The parts of the compiler's runtime in them, and their licences, follow: the MinGW-w64",
        "runtime and winpthreads as the Debian package",
        f"mingw-w64-x86-64-dev states them ({MINGW}),",
        "then GCC's runtime libraries as the Debian package gcc-mingw-w64-base states them",
        f"({GCC}).",
        "",
        rule,
        "1. The MinGW-w64 runtime and winpthreads (mingw-w64 project)",
        rule,
        "",
    ]
    lines += ["\n\n".join(parts), ""]
    for n in needed:
        lines += ["", f"License: {n}", "-" * 40]
        lines.append(texts.get(n, "(the statement above is the licence)").rstrip())
    lines += ["", rule, "2. GCC's runtime libraries: libstdc++ and libgcc", rule, "", statement, "",
              exception.rstrip(), ""]
    text = "\n".join(lines)
    out.write_bytes(text.replace("\n", "\r\n").encode("ascii", "replace"))


if __name__ == "__main__":
    main()
