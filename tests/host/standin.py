#!/usr/bin/python3
"""A stand-in for the host, for the registration files (the batch files that plug the tool in).

The host cannot run here, so this plays its part as far as a registration file is concerned:

1. It reads each file by the host's rules: Shift_JIS (code page 932), CR LF, no byte-order mark;
   line 1 the memo; a directive is a REM line whose "#" stands within the first 10 bytes; "#jww"
   offers the file at all, "#cd" puts the exchange file beside the batch file, "#h0"/"#h1" decide
   on a range selection, "#1" ... "#99" (with "-", "ln" or a closing "#") ask for points, "#c" and
   "#f" for typed values, "#e" ends the block. A file that breaks a rule fails, and so does a file
   that asks for anything but what its switch uses, in the order it uses it.
2. For each case of the table below it plays the user and writes the exchange file as the host
   would: "hq" first, the header records, the picked line with its attribute records, the points
   as "hp<n>", in code page 932 with CR LF. The tool's folder has blanks and Japanese in its name.
3. It runs the batch file through Wine's cmd.exe from another working folder, with the typed
   answers as %1, %2, ... (host-run.exe, which also works the dialog of the settings file), and
   checks the exchange file and the settings file against what the switch must draw.

What an unanswered typed prompt passes is not documented: the cases try both a missing and an
empty argument, and require that the tool is then not started at all, so that the host finds its
own "hq" and reports that nothing was executed.

Usage (on an X screen, in a Wine session as scripts/wine-session.sh sets it up):
  standin.py --host-run host-run.exe FOLDER    every registration file in FOLDER, with the tool
                                               beside them, checked and run case by case
  standin.py --rules-only FOLDER               only the rules of step 1, no Wine needed
"""

import argparse
import dataclasses
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

PROMPT_LIMIT = 50  # bytes in code page 932; longer prompts are not documented for the host
POINT_PROMPT_END = "(L)free (R)Read"  # the host's own words for its two ways of clicking
TOOL = "tovrin.exe"
SETTINGS = "tovrin.dat"
EXCHANGE = "JWC_TEMP.TXT"


@dataclasses.dataclass
class Ask:
    kind: str  # "point", "line" (a line picked at the point), "more" (points up to n), "typed"
    number: int = 0
    rubber: bool = False  # "#n-": a rubber band from point n, written as "hp<n>-"
    prompt: str = ""

    def __str__(self) -> str:
        return {"point": f"point {self.number}", "line": f"line at point {self.number}",
                "more": f"more points up to {self.number}", "typed": "typed value"}[self.kind]


@dataclasses.dataclass
class Registration:
    name: str
    memo: str = ""
    switch: str | None = None  # "/R0" ... "/R9"; None: the dialog run
    jww: bool = False
    cd: bool = False
    selection: str | None = None  # "h0" or "h1"
    asks: list = dataclasses.field(default_factory=list)
    errors: list = dataclasses.field(default_factory=list)


REM = re.compile(rb"^@?rem(?:[ \t]|$)", re.IGNORECASE)
CALL = re.compile(r'^"%~dp0' + re.escape(TOOL) + r'"(?: (/R[0-9])(?: .*)?)?$')
POINT = re.compile(r"^#([0-9]{1,2})(-|ln|#)?(?: (.*))?$")
TYPED = re.compile(r"^#([cf])(?: (.*))?$")


def japanese(text: str) -> bool:
    return any(ord(c) > 0x7F for c in text)


def read_registration(name: str, data: bytes) -> Registration:
    """The file as the host reads it, with every rule it breaks in .errors."""
    reg = Registration(name)
    err = reg.errors.append
    if not name.isascii() or not name.lower().endswith(".bat"):
        err("the file name is not an ASCII name ending in .bat")
    if data.startswith(b"\xef\xbb\xbf"):
        err("the file starts with a byte-order mark, which breaks cmd.exe's first line")
    if not data.endswith(b"\r\n") or data.count(b"\n") != data.count(b"\r\n") or \
            data.count(b"\r") != data.count(b"\r\n"):
        err("not every line ends in CR LF")
    try:
        data.decode("cp932")
    except UnicodeDecodeError as e:
        err(f"not code page 932 (byte {e.start})")
        return reg
    if not data.isascii():
        # Japanese in UTF-8 is mostly valid code page 932 as well, read as other characters: the
        # host would show garbled prompts. Real code page 932 text is hardly ever valid UTF-8.
        try:
            data.decode("utf-8")
            err("the file is UTF-8, not code page 932: the host would garble its texts")
        except UnicodeDecodeError:
            pass
    lines = data.replace(b"\r\n", b"\n").split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    if not lines:
        err("the file is empty")
        return reg

    first = lines[0]
    if not REM.match(first) or b"#" in first[:10]:
        err("line 1 is no REM line holding the memo")
    else:
        reg.memo = first.decode("cp932").split(None, 1)[1] if b" " in first else ""
        if not japanese(reg.memo):
            err("the memo on line 1 is not in Japanese")

    ended = False
    typed = 0
    last_point = 0
    calls = []
    for number, raw in enumerate(lines[1:], start=2):
        text = raw.decode("cp932")
        where = f"line {number}"
        if b"#" in raw[:10]:
            # The host takes every such line for a directive, wherever it stands.
            if not REM.match(raw):
                err(f"{where}: a # within the first 10 bytes of a line that is no REM line")
                continue
            directive = text[text.index("#"):]
            if ended:
                err(f"{where}: {directive} after #e")
                continue
            if directive == "#jww":
                reg.jww = True
            elif directive == "#cd":
                reg.cd = True
            elif directive in ("#h0", "#h1"):
                if reg.selection is not None:
                    err(f"{where}: a second #h line")
                reg.selection = directive[1:]
            elif directive == "#e":
                ended = True
            elif directive.startswith("#hc ") or directive in ("#g0", "#g1"):
                if reg.selection != "h1":
                    err(f"{where}: {directive} without a range selection before it")
            elif m := TYPED.match(directive):
                typed += 1
                prompt = m.group(2) or ""
                check_prompt(reg, where, prompt, point=False)
                reg.asks.append(Ask("typed", prompt=prompt))
            elif m := POINT.match(directive):
                n, mark, prompt = int(m.group(1)), m.group(2), m.group(3) or ""
                if mark == "#":
                    if prompt or not last_point < n <= 99:
                        err(f"{where}: {directive} does not continue the points up to 99 at most")
                    reg.asks.append(Ask("more", n, rubber=reg.asks[-1].rubber if reg.asks else False))
                    last_point = n
                    continue
                if n == 0:
                    err(f"{where}: #0 moves the origin of every coordinate; it is no point")
                    continue
                if n != last_point + 1:
                    err(f"{where}: point {n} asked after point {last_point}")
                last_point = n
                check_prompt(reg, where, prompt, point=True)
                reg.asks.append(Ask("line" if mark == "ln" else "point", n, mark == "-", prompt))
            else:
                err(f"{where}: unknown directive {directive}")
            continue
        if REM.match(raw) or text.startswith(":") or not text.strip():
            continue
        if re.search(r"(?i)\bstart\b", text):
            err(f"{where}: the tool must run directly, not through start (the host reads the "
                "exchange file back as soon as the batch file ends)")
        if TOOL in text.lower():
            calls.append((where, text))

    if not reg.jww:
        err("no #jww: the host does not offer the file")
    if not reg.cd:
        err("no #cd: the exchange file would not be beside the tool")
    if reg.selection is None:
        err("no #h line: the host would ask for a range selection")
    if not ended:
        err("no #e")
    if typed > 10:
        err("more than 10 typed values")
    if len(calls) != 1:
        err(f"the tool is called {len(calls)} times, not once")
    else:
        where, text = calls[0]
        m = CALL.match(text)
        if not m:
            err(f'{where}: the tool is not called as "%~dp0{TOOL}" followed by its switch')
        else:
            reg.switch = m.group(1)
    return reg


def check_prompt(reg: Registration, where: str, prompt: str, point: bool) -> None:
    if not prompt or not japanese(prompt):
        reg.errors.append(f"{where}: no Japanese prompt")
    if len(prompt.encode("cp932")) > PROMPT_LIMIT:
        reg.errors.append(f"{where}: the prompt is longer than {PROMPT_LIMIT} bytes")
    if point and not prompt.endswith(POINT_PROMPT_END):
        reg.errors.append(f"{where}: a point prompt that does not end in {POINT_PROMPT_END}")


# ---- what each switch uses, in the order it uses it ----

POINTS_4 = ["line at point 1", "point 2", "point 3", "point 4"]
EXPECTED_ASKS = {
    "/R0": ["point 1", "point 2"],
    "/R1": ["point 1", "point 2", "more points up to 99"],
    "/R2": ["point 1"],
    "/R3": ["typed value"] * 4,
    "/R4": ["point 1", "point 2", "point 3"],
    "/R5": ["point 1", "point 2", "point 3"],
    "/R6": ["point 1", "point 2", "point 3", "typed value"],
    "/R7": POINTS_4,
    "/R8": POINTS_4,
    "/R9": POINTS_4 + ["typed value"],
    None: [],
}


@dataclasses.dataclass
class Case:
    switch: str | None
    what: str
    points: list = dataclasses.field(default_factory=list)  # in the order the file asks
    line: tuple | None = None  # the line the user picks, (x1, y1, x2, y2)
    answers: list = dataclasses.field(default_factory=list)  # %1, %2, ... as the batch gets them
    lines: list | str = dataclasses.field(default_factory=list)  # what must be drawn, or NOT_RUN
    last: tuple | None = None  # the last end point afterwards
    colour: int | None = None  # a dialog run: the colour position chosen before OK


# The settings file before every case: the last end point L = (5, 5) and one preset.
LAST_BEFORE = (5.0, 5.0)
PRESET = "C=3 L=0 W=25"
NOT_RUN = "the tool must not run at all"

CASES = [
    Case("/R0", "two points", [(10, 20), (110, 70)], lines=[(10, 20, 110, 70)], last=(110, 70)),
    Case("/R1", "four points, then the end button", [(0, 0), (100, 0), (100, 50), (40, 80)],
         lines=[(0, 0, 100, 0), (100, 0, 100, 50), (100, 50, 40, 80)], last=(40, 80)),
    Case("/R2", "from the last end point", [(105, 5)], lines=[(5, 5, 105, 5)], last=(105, 5)),
    Case("/R3", "four numbers", answers=["10", "20", "110", "70"], lines=[(10, 20, 110, 70)],
         last=(110, 70)),
    Case("/R3", "@ alone: from the last end point", answers=["@", "0", "100", "50"],
         lines=[(5, 5, 100, 50)], last=(100, 50)),
    Case("/R3", "@ alone, then a relative second point", answers=["@", "0", "@100", "0"],
         lines=[(5, 5, 105, 5)], last=(105, 5)),
    Case("/R3", "both points relative", answers=["@10", "0", "@0", "10"], lines=[(15, 5, 15, 15)],
         last=(15, 15)),
    Case("/R3", "the last value not passed", answers=["10", "20", "110"], lines=NOT_RUN),
    Case("/R3", "an empty value", answers=["10", "20", "", "70"], lines=NOT_RUN),
    Case("/R3", "@ alone, the first Y empty", answers=["@", "", "100", "50"], lines=NOT_RUN),
    Case("/R3", "nothing typed", answers=[], lines=NOT_RUN),
    Case("/R4", "along the axis angle 0", [(0, 50), (10, 0), (90, 100)], lines=[(10, 50, 90, 50)],
         last=(90, 50)),
    Case("/R5", "across the axis angle 0", [(30, 0), (0, 10), (100, 60)], lines=[(30, 10, 30, 60)],
         last=(30, 60)),
    Case("/R6", "45 degrees", [(0, 0), (100, 0), (200, 0)], answers=["45"],
         lines=[(50, 50, 100, 100)], last=(100, 100)),
    Case("/R6", "the angle not passed", [(0, 0), (100, 0), (200, 0)], lines=NOT_RUN),
    Case("/R6", "an empty angle", [(0, 0), (100, 0), (200, 0)], answers=[""], lines=NOT_RUN),
    Case("/R7", "parallel to the picked line", [(50, 0), (0, 30), (20, 99), (80, -5)],
         line=(0, 0, 100, 0), lines=[(20, 30, 80, 30)], last=(80, 30)),
    Case("/R8", "across the picked line", [(50, 0), (40, 10), (7, 20), (9, 70)],
         line=(100, 0, 0, 0), lines=[(40, 20, 40, 70)], last=(40, 70)),
    Case("/R9", "45 degrees to the picked line", [(30, 0), (0, 0), (100, 0), (200, 0)],
         line=(0, 0, 100, 0), answers=["45"], lines=[(50, 50, 100, 100)], last=(100, 100)),
    Case("/R9", "an empty angle", [(30, 0), (0, 0), (100, 0), (200, 0)], line=(0, 0, 100, 0),
         answers=[""], lines=NOT_RUN),
    Case(None, "the dialog: SXF-3 and OK", colour=12),
]


# ---- the host's side of the exchange ----

def number(v: float) -> str:
    return str(int(v)) if float(v).is_integer() else repr(float(v))


def exchange_file(reg: Registration, case: Case) -> bytes:
    """The exchange file as the host writes it before it runs the batch file."""
    rec = ["hq", "file=C:\\図面 フォルダ\\平面図 1.jww", "hk 0", "hzs 841 594",
           "hs " + " ".join(["1"] * 16), "lg2", "ly5", "lc3", "lt1", "lw2"]
    # The picked or selected line comes with attribute records of its own; the host's current
    # values stay those of the first records above.
    line_records = ["lg0", "ly3", "lc5", "lt2", "lw1", " ".join(map(number, case.line or ()))]
    if reg.selection == "h1" and case.line:
        rec += line_records
    points = iter(case.points)
    for ask in reg.asks:
        if ask.kind == "typed":
            continue
        if ask.kind == "more":
            n = max((a.number for a in reg.asks if a.kind != "more"), default=0)
            for p in points:
                n += 1
                if n > ask.number:
                    break
                rec.append(f"hp{n}{'-' if ask.rubber else ''} {number(p[0])} {number(p[1])}")
            continue
        p = next(points, None)
        if p is None:
            raise ValueError(f"the case gives no point for {ask}")
        if ask.kind == "line":
            rec += [f"hhp{ask.number}ln"] + line_records
            rec.append(f"hp{ask.number}ln {number(p[0])} {number(p[1])}")
        else:
            rec.append(f"hp{ask.number}{'-' if ask.rubber else ''} {number(p[0])} {number(p[1])}")
    return "".join(r + "\r\n" for r in rec).encode("cp932")


def settings_file() -> bytes:
    values = ["50", "50", number(LAST_BEFORE[0]), number(LAST_BEFORE[1]), "0", "0", "-1", "1",
              PRESET]
    return b"\xef\xbb\xbf" + "".join(v + "\r\n" for v in values).encode("utf-8")


def windows_path(path: pathlib.Path) -> str:
    return "Z:" + str(path.resolve()).replace("/", "\\")


def close(a: float, b: float) -> bool:
    return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))


def check_result(case: Case, exchange_before: bytes, settings_before: bytes, exchange: bytes | None,
                 settings: bytes | None) -> list:
    """What is wrong with the two files after the run."""
    errors = []
    if case.switch is None or case.lines is NOT_RUN:
        if exchange != exchange_before:
            errors.append("the exchange file changed; the host must find its own file, \"hq\" first")
    if case.lines is NOT_RUN:
        if settings != settings_before:
            errors.append("the settings file changed although the tool must not have run")
        return errors
    if settings is None or not settings.startswith(b"\xef\xbb\xbf"):
        return errors + ["no settings file in UTF-8 after the run"]
    values = settings[3:].decode("utf-8").split("\r\n")
    want = settings_before[3:].decode("utf-8").split("\r\n")
    if case.switch is None:
        want[4] = str(case.colour)
        values[0:2] = want[0:2]  # where the window was when it closed
        if values != want:
            errors.append(f"settings file {values}, expected {want}")
        return errors

    if exchange is None:
        return errors + ["no exchange file after the run"]
    if not exchange.endswith(b"\r\n") or exchange.count(b"\n") != exchange.count(b"\r\n"):
        errors.append("the exchange file's lines do not end in CR LF")
    records = exchange.decode("cp932").split("\r\n")[:-1]
    # The host's layer group and layer, its colour, line type and width (the settings file
    # chooses none), then the lines.
    if records[:5] != ["lg2", "ly5", "lc3", "lt1", "lw2"]:
        errors.append(f"attribute records {records[:5]}, expected lg2 ly5 lc3 lt1 lw2")
    drawn = [tuple(map(float, r.split())) for r in records[5:]]
    if len(drawn) != len(case.lines) or not all(
            len(d) == 4 and all(map(close, d, w)) for d, w in zip(drawn, case.lines)):
        errors.append(f"lines {records[5:]}, expected {case.lines}")
    if not (close(float(values[2]), case.last[0]) and close(float(values[3]), case.last[1])):
        errors.append(f"last end point ({values[2]}, {values[3]}), expected {case.last}")
    if values[4:] != want[4:] or values[0:2] != want[0:2]:
        errors.append(f"settings file {values}, expected {want} but for the last end point")
    return errors


def run_case(reg: Registration, source: pathlib.Path, case: Case, host_run: pathlib.Path,
             work: pathlib.Path) -> list:
    """Copies the tool's folder into a folder with blanks and Japanese in its name, writes the
    exchange and settings files, runs the batch file from another folder and checks the result."""
    folder = work / "ホスト の 外部変形" / "Tovrin 線 ツール"
    other = work / "作業 フォルダ"
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(source, folder)
    other.mkdir(parents=True)
    # "#cd" puts the exchange file beside the batch file; without it the host keeps it in its
    # own program folder, where the tool does not look.
    exchange_dir = folder if reg.cd else other
    exchange_before = exchange_file(reg, case)
    settings_before = settings_file()
    (exchange_dir / EXCHANGE).write_bytes(exchange_before)
    (folder / SETTINGS).write_bytes(settings_before)

    command = ["wine", str(host_run), "--cwd", windows_path(other)]
    if case.colour is not None:
        command += ["--press-ok", str(case.colour)]
    command += [windows_path(folder / reg.name)] + case.answers
    # Through files, not pipes: Wine's own background processes would inherit a pipe and keep it
    # open long after the run.
    with tempfile.TemporaryFile() as out:
        status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=out, stderr=out).returncode
        out.seek(0)
        said = out.read().decode("utf-8", "replace").strip()
    errors = []
    if status != 0:
        errors.append(f"the run ended with status {status}" + (f": {said}" if said else ""))
    return errors + check_result(case, exchange_before, settings_before,
                                 read_if_there(exchange_dir / EXCHANGE),
                                 read_if_there(folder / SETTINGS))


def read_if_there(path: pathlib.Path) -> bytes | None:
    return path.read_bytes() if path.exists() else None


def registrations(folder: pathlib.Path) -> list:
    return [read_registration(p.name, p.read_bytes())
            for p in sorted(folder.iterdir()) if p.suffix.lower() in (".bat", ".cmd")]


def check_rules(regs: list) -> list:
    """Adds to each file's errors the wrong things it asks for; gives what is missing overall."""
    missing = []
    switches = {}
    for reg in regs:
        if not reg.errors and reg.switch not in EXPECTED_ASKS:
            reg.errors.append(f"the switch {reg.switch} is unknown")
        if not reg.errors:
            asks = [str(a) for a in reg.asks]
            if asks != EXPECTED_ASKS[reg.switch] or reg.selection != "h0":
                reg.errors.append(f"asks for {asks} with #{reg.selection}; "
                                  f"{reg.switch or 'the dialog'} uses {EXPECTED_ASKS[reg.switch]} "
                                  "with #h0")
        if reg.switch in switches:
            reg.errors.append(f"a second file for {reg.switch or 'the dialog'} "
                              f"(also {switches[reg.switch]})")
        switches.setdefault(reg.switch, reg.name)
    for switch in EXPECTED_ASKS:
        if switch not in switches:
            missing.append(f"no registration file for {switch or 'the dialog'}")
    return missing


def report_rules(regs: list, missing: list) -> int:
    """Prints each file's verdict with what it asks for; gives the number of failures."""
    for reg in regs:
        for e in reg.errors:
            print(f"FAIL {reg.name}: {e}")
        if not reg.errors:
            asks = ", ".join(f"{a} ({a.prompt})" if a.prompt else str(a) for a in reg.asks)
            print(f"ok   {reg.name}: {reg.switch or 'dialog'}, memo {reg.memo}; "
                  f"asks {asks or 'nothing'}")
    for m in missing:
        print(f"FAIL {m}")
    return sum(bool(reg.errors) for reg in regs) + len(missing)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", type=pathlib.Path, help="the tool's folder")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--host-run", type=pathlib.Path, help="host-run.exe, to run the cases")
    mode.add_argument("--rules-only", action="store_true")
    args = parser.parse_args()

    regs = registrations(args.folder)
    failures = report_rules(regs, check_rules(regs))
    if args.rules_only:
        sys.exit(1 if failures else 0)
    if not (args.folder / TOOL).is_file():
        sys.exit(f"standin: no {TOOL} in {args.folder}")

    by_switch = {reg.switch: reg for reg in regs if not reg.errors}
    work = pathlib.Path(tempfile.mkdtemp(prefix="tovrin-host-"))
    try:
        for case in CASES:
            reg = by_switch.get(case.switch)
            label = f"{case.switch or 'dialog'}, {case.what}"
            if reg is None:
                continue  # reported above
            errors = run_case(reg, args.folder, case, args.host_run.resolve(), work / "case")
            for e in errors:
                print(f"FAIL {reg.name} ({label}): {e}")
            if not errors:
                print(f"ok   {reg.name} ({label})")
            failures += bool(errors)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"standin: {len(regs)} registration files, {len(CASES)} cases, "
          f"{failures} failure(s)")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    os.umask(0o022)
    main()
