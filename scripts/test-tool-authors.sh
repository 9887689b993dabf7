#!/usr/bin/env bash
# Runs every command of docs/tool-authors.md, in order, as its reader would, then the examples of
# docs/tool-reference.md: the sh blocks in one bash from a fresh folder, with TOVRIN naming these
# sources; the bat block as a batch file in Wine's cmd from the folder that bash is in, with the
# tovrin-host.exe and tovrin-picture.exe of the Windows build it installed on cmd's PATH. Part of
# the Windows stage (scripts/test-windows.sh), inside its Wine session.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tovrin-authors.XXXXXX")
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$root/docs/tool-authors.md" "$root/docs/tool-reference.md" "$work" <<'PY'
import pathlib, re, sys

docs, work = sys.argv[1:-1], pathlib.Path(sys.argv[-1])
blocks = []
for doc in docs:
    found = re.findall(r"^```(sh|bat)\n(.*?)^```$", pathlib.Path(doc).read_text(encoding="utf-8"),
                       re.S | re.M)
    if not found:
        sys.exit(f"test-tool-authors: {doc} holds no commands")
    blocks += found
script = ["set -euo pipefail"]
for i, (kind, body) in enumerate(blocks):
    if kind == "sh":
        script += [f"echo '== commands of block {i + 1}'", "set -x", body.rstrip(), "set +x"]
        continue
    # Each line of a batch file, stopping at the first that fails.
    lines = [l for l in body.splitlines() if l.strip()]
    bat = "@echo off\r\n" + "".join(f"{l}\r\nif errorlevel 1 exit /b 1\r\n" for l in lines)
    name = f"block{i + 1}.bat"
    (work / name).write_bytes(bat.encode("ascii"))
    script += [f"echo '== commands of block {i + 1}, in cmd'",
               f'TOVRIN_DOC_BAT="\\"$(windows_path "{work}/{name}")\\"" wine cmd /s /c %TOVRIN_DOC_BAT%']
(work / "page.sh").write_text("\n".join(script) + "\n", encoding="utf-8")
print(f"{len(blocks)} blocks of commands")
PY

# A path of this machine as Wine's programs see it: the root is drive Z:.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
export -f windows_path
cd "$work"
# The Windows build that the page installs, for the bat block.
WINEPATH="$(windows_path "$work/tovrin-windows/bin")" TOVRIN="$root" bash "$work/page.sh"
echo "== every command of docs/tool-authors.md and the examples of docs/tool-reference.md ran"
