// Unit MyFunc: the small free-standing routines that the line tool and the exchange library share.
//
// Texts are UTF-16 code units (std::u16string); every length and index counts code units and is
// 0-based. Nothing here throws for bad input: conversions give 0, text routines clip their indexes,
// file routines answer false.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace MyFunc {

// ---- Numbers ---------------------------------------------------------------------------------

// The value of an integer text: blanks (U+0020 only), an optional sign, then decimal digits or a
// hexadecimal number after "$", "x", "X", "0x" or "0X", and nothing else. 0 for anything invalid,
// also for a decimal value outside the 32-bit range. Hexadecimal takes up to 32 bits as a
// two's-complement value ("$FFFFFFFF" is -1), and a "-" sign then negates it.
int32_t ToInt(std::u16string_view s);
// The same for a text of bytes, each one unit (a byte from 0x80 on is no digit or sign): for
// ASCII texts such as the lines of an exchange file before they are widened.
int32_t ToInt(std::string_view s);

// Decimal digits of i, "-" first when negative.
std::u16string IntToText(int32_t i);

// The correctly rounded double of a decimal text: blanks, an optional sign, digits with an
// optional "." and fraction, an optional exponent. "." is the only decimal separator. 0 for any
// invalid text and for a value beyond the range of double.
double ToFloat(std::u16string_view s);
// The same for a text of bytes, each one unit (a byte from 0x80 on is no digit, sign or point):
// for ASCII texts such as the lines of an exchange file before they are widened.
double ToFloat(std::string_view s);

// The general format with 15 significant digits: 18 correctly rounded digits, cut to 15 (rounding
// up when the 16th is 5 or more), trailing zeros dropped; fixed notation for decimal exponents
// -3 ... 15, scientific ("1.5E-5", "1E15") otherwise; "0", "INF", "-INF", "NAN" for the special
// values. The decimal separator is always ".", whatever the user's regional settings, so that the
// host and our own next run read the number back.
std::u16string FloatToText(double x);

// Appends the text of FloatToText(x) / IntToText(i) to out (no allocation when out has room).
void AppendFloatText(std::u16string& out, double x);
void AppendIntText(std::u16string& out, int32_t i);

// ---- Texts -----------------------------------------------------------------------------------

int32_t TextLen(std::u16string_view s);
// The unit at index i as a one-unit text; the caller keeps 0 <= i < TextLen(s).
std::u16string CharAt(std::u16string_view s, int32_t i);
// Index of the first occurrence of sub in s, or -1 (also when either is empty). Note the order:
// the text to find comes first.
int32_t FindIn(std::u16string_view sub, std::u16string_view s);
// The units of s from index i on (i < 0 counts as 0).
std::u16string TextFrom(std::u16string_view s, int32_t i);
// At most n units of s from index i (i < 0 counts as 0 without reducing n).
std::u16string TextMid(std::u16string_view s, int32_t i, int32_t n);
// s without U+3000, U+0020 and every unit below U+0020.
std::u16string StripBlanks(std::u16string_view s);
// s as one line: every run of control characters (the units below U+0020: CR, LF, tab ...) becomes
// one blank, so that a text that goes into a file of lines (a record of the exchange file, a line
// of a log) can never begin a line of its own.
std::u16string OneLine(std::u16string_view s);
// True when the one-unit text lies in U+0020 ... U+007E or U+FF61 ... U+FF9F.
bool IsNarrowChar(std::u16string_view c);
// 1 for a high surrogate, 2 for a low surrogate, 0 otherwise (also for the empty text).
int32_t SurrogateKind(std::u16string_view c);
// The same tests on a single unit: the first and the second half of a surrogate pair.
constexpr bool IsHighSurrogate(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}
// True when p[0], p[1] is a surrogate pair (p[1] must exist).
constexpr bool IsSurrogatePair(const char16_t* p) {
  return IsHighSurrogate(p[0]) && IsLowSurrogate(p[1]);
}

// ---- Small utilities ---------------------------------------------------------------------------

// True when a file (not a folder) exists at the path; false for the empty text.
bool FileThere(std::u16string_view name);
// Deletes the file; false for the empty text, an invalid path, or a deletion that fails.
bool EraseFile(std::u16string_view name);
// True when the Escape key is down at this moment. Without a keyboard (every build but Windows)
// it is false, unless a test holds the key down through SetEscapeKeyStateForTesting.
bool EscPressed();
// Test seam: while a function is set, EscPressed asks it instead of the keyboard. nullptr restores
// the real key state.
using EscapeKeyProbe = bool (*)();
void SetEscapeKeyStateForTesting(EscapeKeyProbe probe);
// r + g * 256 + b * 65536 in 32-bit arithmetic, no range test.
int32_t RGBValue(int32_t r, int32_t g, int32_t b);

// ---- Plane geometry ----------------------------------------------------------------------------

// Degrees to radians, from pi taken with 14 decimals (3.14159265358979 / 180), as the host does.
inline constexpr double kDegToRad = 0.017453292519943277778;
inline constexpr double kFullTurn = 6.28318530717958;

// Rotates (x, y) about (cx, cy) by ang degrees, counter-clockwise for positive ang.
void RotatePoint(double x, double y, double cx, double cy, double ang, double& ox, double& oy);
// Direction of (dx, dy) in radians, in [0, kFullTurn); 0 for a vector shorter than 1e-14 in both
// components and for an angle within 1e-10 of 0.
double AngleRad(double dx, double dy);
// AngleRad in degrees, in [0, 360).
double AngleDeg(double dx, double dy);
double Distance(double x1, double y1, double x2, double y2);
// |a - b| <= 1e-10.
bool SameVal(double a, double b);
// Each coordinate on its own within 1e-10.
bool SamePoint(double x1, double y1, double x2, double y2);

// ---- Segments, boxes and ellipses for pictures and picking
// ---------------------------------------

// Plain double arithmetic, for drawing a picture of entities and for finding what a box or a click
// meets; not for any number that is written to the exchange file (the routines above are).
struct TPoint {
  double x = 0.0;
  double y = 0.0;
};

// True when the segment a-b meets the box from corner low to corner high (low.x <= high.x,
// low.y <= high.y): crosses it, touches its edge or lies inside it.
bool SegmentMeetsBox(TPoint a, TPoint b, TPoint low, TPoint high);
// The distance from p to the nearest point of the segment a-b (to a, when a and b are one point).
double SegmentDistance(TPoint p, TPoint a, TPoint b);
// Points along the arc of an ellipse around c: radius r along its own x axis, r * h along its own
// y axis, that axis turned by ka degrees, from angle sa to angle ea (degrees, counter-clockwise on
// the unturned ellipse). About one point per five degrees, at least three, both ends included; an
// arc whose end angle equals its start (or lies a whole number of turns from it) is the full turn.
std::vector<TPoint> EllipsePoints(TPoint c, double r, double h, double ka, double sa, double ea);

// ---- The command line --------------------------------------------------------------------------

// Parameter n of the program's command line (1 for the first after the program's name) as a
// UTF-16 text, or the empty text when there is none; argc and argv are those of main. A path
// taken from here names the same file on every platform. On Windows the parameter is read again
// from the system's UTF-16 command line (split as CommandLineToArgvW splits it, as the C runtime
// splits argv): the argv of a narrow main holds the ANSI code page's version of it, in which
// every character outside that code page is lost (a Japanese folder name on a Western system)
// and the path names no file. Elsewhere argv's bytes are a path's bytes, decoded by
// PathFromBytes (TextFile.h): UTF-8 as usual, any other byte kept as a unit of its own.
std::u16string ParamStr(int argc, char** argv, int n);

// ---- UTF-8 helpers (command lines, paths and messages on platforms that speak UTF-8) -----------

// Invalid UTF-8 becomes U+FFFD; a lone surrogate becomes U+FFFD on the way out.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

}  // namespace MyFunc
