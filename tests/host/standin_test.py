#!/usr/bin/python3
"""The host stand-in's rules: a registration file that breaks one of the host's rules fails, and
the registration files that we ship pass them all.

Usage: standin_test.py [--shipped FOLDER]   the built registration files in FOLDER, checked too
       standin_test.py [--sources FOLDER]   ... or those made from the sources in FOLDER
"""

import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import standin  # noqa: E402

# A registration file for "/R0" as the host wants it, in source form (UTF-8, LF).
GOOD = """@REM Tovrin /R0 2点間に線を引く
@echo off
goto RUN
REM #jww
REM #cd
REM #h0
REM #1- 始点を指示 (L)free (R)Read
REM #2 終点を指示 (L)free (R)Read
REM #e
:RUN
"%~dp0tovrin.exe" /R0
"""


def host_bytes(text: str) -> bytes:
    return text.replace("\n", "\r\n").encode("cp932")


def errors(data: bytes, name: str = "tovrin-R0.bat") -> list:
    reg = standin.read_registration(name, data)
    if not reg.errors:
        standin.check_rules([reg])
    return reg.errors


class Rules(unittest.TestCase):
    def test_the_good_file_passes_and_reads_as_the_host_reads_it(self):
        reg = standin.read_registration("tovrin-R0.bat", host_bytes(GOOD))
        self.assertEqual(reg.errors, [])
        self.assertEqual(reg.memo, "Tovrin /R0 2点間に線を引く")
        self.assertEqual((reg.switch, reg.selection, reg.cd), ("/R0", "h0", True))
        self.assertEqual([str(a) for a in reg.asks], ["point 1", "point 2"])
        self.assertEqual([a.rubber for a in reg.asks], [True, False])

    def test_a_broken_rule_fails_the_file(self):
        replace = lambda old, new: host_bytes(GOOD.replace(old, new, 1))  # noqa: E731
        cases = [
            # what is broken, the file, a part of the message expected
            ("a byte-order mark", b"\xef\xbb\xbf" + host_bytes(GOOD), "byte-order mark"),
            ("LF line ends", GOOD.encode("cp932"), "CR LF"),
            ("a lone CR", host_bytes(GOOD).replace(b"\r\n", b"\r", 1), "CR LF"),
            ("UTF-8 text", GOOD.replace("\n", "\r\n").encode("utf-8"), "is UTF-8"),
            ("bytes that are no code page 932", host_bytes(GOOD).replace(b"RUN\r", b"RUN\x81\r"),
             "not code page 932"),
            ("memo not in Japanese", replace("2点間に線を引く", "line"), "not in Japanese"),
            ("no REM on line 1", replace("@REM ", "@echo "), "line 1"),
            ("no #jww", replace("REM #jww\n", ""), "no #jww"),
            ("no #cd", replace("REM #cd\n", ""), "no #cd"),
            ("no #h line", replace("REM #h0\n", ""), "no #h line"),
            ("two #h lines", replace("REM #h0\n", "REM #h0\nREM #h1\n"), "second #h"),
            ("no #e", replace("REM #e\n", ""), "no #e"),
            ("a directive after #e", replace("REM #e\n", "REM #e\nREM #cd\n"), "after #e"),
            ("# near the start of a command", replace(":RUN\n", ":RUN\necho #done\n"),
             "no REM line"),
            ("# near the start of a comment", replace("REM #jww", "rem # note\nREM #jww"),
             "unknown directive"),
            ("a prompt of 51 bytes", replace("始点を指示", "始点を" + "あ" * 16), "longer than 50"),
            ("a point prompt without the click words", replace(" (L)free (R)Read", ""),
             "does not end in"),
            ("a prompt not in Japanese", replace("始点を指示", "first"), "no Japanese prompt"),
            ("a point skipped", replace("#2 ", "#3 "), "point 3 asked after point 1"),
            ("#0, the origin", replace("#1- ", "#0 "), "#0 moves the origin"),
            ("a continuation below the last point", replace("REM #e", "REM #2#\nREM #e"),
             "does not continue"),
            ("the tool started with start",
             replace('"%~dp0tovrin.exe" /R0', 'start "" "%~dp0tovrin.exe" /R0'), "start"),
            ("the tool called twice",
             replace('"%~dp0tovrin.exe" /R0\n', '"%~dp0tovrin.exe" /R0\n"%~dp0tovrin.exe" /R0\n'),
             "2 times"),
            ("the tool not called", replace('"%~dp0tovrin.exe" /R0\n', ""), "0 times"),
            ("the tool's path not quoted", replace('"%~dp0tovrin.exe"', "%~dp0tovrin.exe"),
             "is not called as"),
            ("the tool in the working folder", replace('"%~dp0tovrin.exe"', "tovrin.exe"),
             "is not called as"),
            ("a point more than the switch uses",
             replace("REM #e", "REM #3 次の点を指示 (L)free (R)Read\nREM #e"), "uses"),
            ("a range selection", replace("#h0", "#h1"), "uses"),
            ("a typed value the switch does not use", replace("REM #e", "REM #c 角度\nREM #e"),
             "uses"),
            ("an unknown switch", replace('" /R0', '" /R10'), "not called as"),
        ]
        for what, data, expected in cases:
            with self.subTest(what):
                found = errors(data)
                self.assertTrue(any(expected in e for e in found), f"{expected!r} not in {found}")

    def test_a_name_that_is_not_ascii_fails(self):
        self.assertTrue(any("ASCII" in e for e in errors(host_bytes(GOOD), "線.bat")))

    def test_every_switch_and_the_dialog_need_exactly_one_file(self):
        good = standin.read_registration("tovrin-R0.bat", host_bytes(GOOD))
        again = standin.read_registration("copy-R0.bat", host_bytes(GOOD))
        missing = standin.check_rules([good, again])
        self.assertEqual(good.errors, [])
        self.assertTrue(any("second file for /R0" in e for e in again.errors))
        self.assertEqual(len(missing), 10)
        self.assertIn("no registration file for the dialog", missing)


class Exchange(unittest.TestCase):
    def test_the_host_writes_hq_the_header_the_picked_line_and_the_points(self):
        reg = standin.Registration("r7.bat", cd=True, selection="h0", asks=[
            standin.Ask("line", 1), standin.Ask("point", 2), standin.Ask("point", 3, rubber=True)])
        case = standin.Case("/R7", "", [(1, 2), (3.5, -4), (5, 6)], line=(0, 0, 10, 0))
        records = standin.exchange_file(reg, case).decode("cp932").split("\r\n")
        self.assertEqual(records[0], "hq")
        self.assertEqual(records[5:10], ["lg2", "ly5", "lc3", "lt1", "lw2"])
        self.assertEqual(records[10:], ["hhp1ln", "lg0", "ly3", "lc5", "lt2", "lw1", "0 0 10 0",
                                        "hp1ln 1 2", "hp2 3.5 -4", "hp3- 5 6", ""])

    def test_a_continuation_writes_the_points_given_and_no_more(self):
        reg = standin.Registration("r1.bat", asks=[
            standin.Ask("point", 1, rubber=True), standin.Ask("point", 2, rubber=True),
            standin.Ask("more", 4, rubber=True)])
        case = standin.Case("/R1", "", [(0, 0), (1, 0), (2, 0), (3, 0), (4, 0)])
        records = standin.exchange_file(reg, case).decode("cp932").split("\r\n")[10:-1]
        self.assertEqual(records, ["hp1- 0 0", "hp2- 1 0", "hp3- 2 0", "hp4- 3 0"])


class Results(unittest.TestCase):
    """The checks after a run must see a wrong result."""

    def run_check(self, case, exchange, settings_values):
        settings = b"\xef\xbb\xbf" + "".join(v + "\r\n" for v in settings_values).encode()
        before = b"hq\r\nlg2\r\n"
        return standin.check_result(case, before, standin.settings_file(), exchange, settings)

    def test_wrong_results_are_seen(self):
        case = standin.Case("/R0", "", lines=[(10, 20, 110, 70)], last=(110, 70))
        drawn = b"lg2\r\nly5\r\nlc3\r\nlt1\r\nlw2\r\n10 20 110 70\r\n"
        right = ["50", "50", "110", "70", "0", "0", "-1", "1", standin.PRESET]
        self.assertEqual(self.run_check(case, drawn, right), [])
        wrong = [
            ("another line", drawn.replace(b"110 70", b"110 71"), right, "lines"),
            ("a line too many", drawn + b"0 0 1 1\r\n", right, "lines"),
            ("the host's input back", b"hq\r\nlg2\r\n", right, "attribute records"),
            ("LF only", drawn.replace(b"\r\n", b"\n"), right, "CR LF"),
            ("L not moved", drawn, right[:2] + ["5", "5"] + right[4:], "last end point"),
            ("the preset lost", drawn, right[:-1], "settings file"),
        ]
        for what, exchange, values, expected in wrong:
            with self.subTest(what):
                found = self.run_check(case, exchange, values)
                self.assertTrue(any(expected in e for e in found), f"{expected!r} not in {found}")

    def test_a_run_that_must_not_start_the_tool_must_leave_both_files_alone(self):
        case = standin.Case("/R3", "", answers=["1"], lines=standin.NOT_RUN)
        before = b"hq\r\nlg2\r\n"
        settings = standin.settings_file()
        self.assertEqual(standin.check_result(case, before, settings, before, settings), [])
        self.assertTrue(standin.check_result(case, before, settings, b"lg2\r\n", settings))
        self.assertTrue(standin.check_result(case, before, settings, before, settings + b"x"))


class Shipped(unittest.TestCase):
    folder = None

    def test_the_shipped_files_pass_every_rule(self):
        if self.folder is None:
            self.skipTest("no --shipped folder given")
        regs = standin.registrations(self.folder)
        self.assertEqual(standin.check_rules(regs), [])
        self.assertEqual({reg.name: reg.errors for reg in regs if reg.errors}, {})
        self.assertEqual(len(regs), 11)


if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as made:
        if len(sys.argv) >= 3 and sys.argv[1] == "--shipped":
            Shipped.folder = pathlib.Path(sys.argv[2])
        elif len(sys.argv) >= 3 and sys.argv[1] == "--sources":
            script = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "make-registration.py"
            subprocess.run([sys.executable, str(script), made, "--source", sys.argv[2]], check=True)
            Shipped.folder = pathlib.Path(made)
        if Shipped.folder is not None:
            del sys.argv[1:3]
        # Not unittest.main's own exit, which would leave the folder behind.
        passed = unittest.main(exit=False).result.wasSuccessful()
    sys.exit(0 if passed else 1)
