#!/usr/bin/python3
"""Makes the users' guide: one HTML page from docs/ja/guide.md, with every picture inside it.

The page must open with a double click on any Windows machine, offline: pictures are written
into the page as data: URIs, and nothing refers to a file or a server outside it. The same
sources and version always give the same bytes.

Usage: scripts/guide.py --version 0.1.0 --out guide.html [--source docs/ja/guide.md]
Needs Python-Markdown (Debian: python3-markdown; scripts/setup.sh release).
"""

import argparse
import base64
import html
import pathlib
import re
import sys

import markdown

STYLE = """
body { font-family: "Yu Gothic UI", "Meiryo", "Hiragino Sans", "Noto Sans CJK JP", sans-serif;
       line-height: 1.7; color: #222; background: #fff; margin: 0; }
main { max-width: 52em; margin: 0 auto; padding: 1.5em 1.2em 4em; }
h1 { font-size: 1.7em; border-bottom: 3px solid #d7261e; padding-bottom: .2em; }
h2 { font-size: 1.35em; margin-top: 2.2em; border-left: 6px solid #d7261e; padding-left: .5em; }
h3 { font-size: 1.1em; margin-top: 1.8em; }
code { font-family: Consolas, "DejaVu Sans Mono", monospace; background: #f3f3f3;
       padding: .05em .3em; border-radius: 3px; }
pre { background: #f3f3f3; padding: .7em 1em; overflow-x: auto; }
pre code { padding: 0; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #ccc; padding: .35em .7em; vertical-align: top; text-align: left; }
th { background: #f3f3f3; }
td:first-child { min-width: 8em; }
td code { white-space: nowrap; }
img { max-width: 100%; height: auto; border: 1px solid #ddd; }
td img { border: 0; }
nav ol { padding-left: 1.5em; }
.legend td:first-child { white-space: nowrap; }
footer { margin-top: 3em; font-size: .9em; color: #666; }
"""

MIME = {".svg": "image/svg+xml", ".png": "image/png"}


def inline_images(page: str, base: pathlib.Path) -> str:
    """Replaces the src of every <img> by the picture itself, as a data: URI."""

    def replace(m: re.Match) -> str:
        src = html.unescape(m.group(2))
        path = (base / src).resolve()
        mime = MIME.get(path.suffix.lower())
        if mime is None or not path.is_file():
            sys.exit(f"guide.py: picture {src} is missing or of an unknown kind")
        data = base64.b64encode(path.read_bytes()).decode("ascii")
        return f'{m.group(1)}src="data:{mime};base64,{data}"'

    return re.sub(r'(<img\b[^>]*?\s)src="([^"]*)"', replace, page)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--source", default=None)
    args = parser.parse_args()

    root = pathlib.Path(__file__).resolve().parent.parent
    source = pathlib.Path(args.source) if args.source else root / "docs" / "ja" / "guide.md"
    text = source.read_text(encoding="utf-8").replace("{{version}}", args.version)

    title_match = re.search(r"^# (.+)$", text, re.MULTILINE)
    title = title_match.group(1).split("{")[0].strip() if title_match else "Tovrin"

    body = markdown.markdown(text, extensions=["tables", "attr_list", "md_in_html"],
                             output_format="html")
    body = inline_images(body, source.parent)

    # Nothing on the page may reach outside it: no links, scripts or styles from elsewhere.
    outside = re.findall(r'(?:src|href)="(?!#|data:)([^"]*)"', body)
    if outside:
        sys.exit(f"guide.py: the page refers to outside resources: {outside}")

    page = (
        "<!DOCTYPE html>\n"
        '<html lang="ja">\n<head>\n<meta charset="utf-8">\n'
        '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
        f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n"
        f"<body>\n<main>\n{body}\n</main>\n</body>\n</html>\n"
    )
    out = pathlib.Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(page.encode("utf-8"))


if __name__ == "__main__":
    main()
