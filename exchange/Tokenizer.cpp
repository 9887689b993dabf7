// The first half of ParseLine: cutting one line of the exchange file into tokens.
//
// Split mode separates tokens at blanks and tabs. The first double quote (dropped) or equals sign
// (kept) switches to literal mode, in which the rest of the line goes into the current token
// unchanged, so that texts, fonts and file names may hold blanks.
//
// A line comes as UTF-16, or, when the text layer found it all ASCII, as its bytes (each byte one
// unit of its text). Both are cut the same way, by the same code on either unit, and the tokens
// go to the dispatch table in the form they came in: the rows read numbers from either, so the
// usual record of four numbers is never widened.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Reader.h"
#include "Simd.h"

namespace JwwGaibu {

namespace {

// A line holds at most this many tokens; what would start token 401 and everything after it is
// ignored. No record reads more than 17 values, and the colour table keeps only 356.
constexpr int32_t kMaxTokens = 400;
static_assert(kMaxTokens == Tokens::kMaxTokens);

// A unit's value, whatever its type: UTF-16 code units as they are, bytes without a sign.
unsigned UnitValue(char16_t c) {
  return c;
}
unsigned UnitValue(char c) {
  return static_cast<unsigned char>(c);
}

// Units that the mode rules look at: control characters and the narrow printable ones (ASCII
// U+0020 ... U+007E and half-width katakana U+FF61 ... U+FF9F). Everything else goes into the
// current token in either mode.
bool TakesModeRules(unsigned c) {
  return c <= 0x007E || (c >= 0xFF61 && c <= 0xFF9F);
}

// Scratch space reused from line to line, one per unit type: the tokens as views, and, for the
// full walk, all token texts one after the other and where each token starts. The views are
// apart from the texts, so that reaching them costs no check of the thread's first use.
template <typename Char>
struct TokenBuffer {
  std::array<std::basic_string_view<Char>, kMaxTokens> views;
};
template <typename Char>
struct WalkBuffer {
  std::basic_string<Char> text;
  std::array<std::size_t, kMaxTokens + 1> start{};
};

// ---- The quick form: plain lines ---------------------------------------------------------------
//
// Most lines are a key and numbers separated by blanks: no double quote, no equals sign and no
// control character but the tab. Their tokens are plain slices of the line, so they need no copy.
// SplitPlainLine answers false, as soon as it meets such a character, when the line needs the
// full walk; the full walk gives the same tokens for every line that it answers true for.

#ifdef TOVRIN_SSE2_TOKENS

// The units of a block whose bits a mask holds: sixteen UTF-16 units in two vectors, or sixteen
// bytes in one. Separators() compares them: the vector compares find blanks, equals signs and
// every unit up to U+0022 (a saturating subtraction leaves 0 exactly for them); those other than
// blanks are rare (tab, "!", double quote, control characters).
struct Masks {
  unsigned blanks;
  unsigned rare;  // up to U+0022 but the blank, and "="
};

Masks BlockMasks(const char16_t* block) {
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8));
  const __m128i zero = _mm_setzero_si128();
  auto mask = [](__m128i a, __m128i b) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
  };
  const __m128i upTo22 = _mm_set1_epi16(0x22);
  const unsigned low = mask(_mm_cmpeq_epi16(_mm_subs_epu16(lo, upTo22), zero),
                            _mm_cmpeq_epi16(_mm_subs_epu16(hi, upTo22), zero));
  const __m128i blank = _mm_set1_epi16(u' ');
  const unsigned blanks = mask(_mm_cmpeq_epi16(lo, blank), _mm_cmpeq_epi16(hi, blank));
  const __m128i equals = _mm_set1_epi16(u'=');
  const unsigned marks = mask(_mm_cmpeq_epi16(lo, equals), _mm_cmpeq_epi16(hi, equals));
  return {blanks, (low & ~blanks) | marks};
}

Masks BlockMasks(const char* block) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i blanks = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
  const __m128i low = _mm_cmpeq_epi8(_mm_subs_epu8(v, _mm_set1_epi8(0x22)), _mm_setzero_si128());
  const __m128i marks = _mm_cmpeq_epi8(v, _mm_set1_epi8('='));
  return {
      static_cast<unsigned>(_mm_movemask_epi8(blanks)),
      static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(blanks, low), marks)))};
}

// The masks of a window of up to 128 units from p on (n of them; the bits past n count as blanks,
// which end the last token where the line ends): bit k of word k / 64 stands for unit k. Blocks of
// sixteen units are compared at once; the last units of a line are looked at as the sixteen units
// that end it, and a line shorter than sixteen units through a copy.
template <typename Char>
void WindowMasks(const Char* p, std::size_t n, uint64_t (&blanks)[2], uint64_t (&rare)[2]) {
  blanks[0] = blanks[1] = rare[0] = rare[1] = 0;
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const Masks m = BlockMasks(p + i);
    blanks[i / 64] |= uint64_t{m.blanks} << (i % 64);
    rare[i / 64] |= uint64_t{m.rare} << (i % 64);
  }
  if (i < n) {
    Masks m;
    const std::size_t rest = n - i;
    if (n >= 16) {
      m = BlockMasks(p + n - 16);
      m.blanks >>= 16 - rest;
      m.rare >>= 16 - rest;
    } else {
      alignas(16) Char shortLine[16];
      for (std::size_t k = 0; k < 16; ++k) shortLine[k] = k < n ? p[k] : Char(' ');
      m = BlockMasks(shortLine);
      m.blanks &= (1u << n) - 1;
      m.rare &= (1u << n) - 1;
    }
    blanks[i / 64] |= uint64_t{m.blanks} << (i % 64);
    rare[i / 64] |= uint64_t{m.rare} << (i % 64);
  }
  // Everything past the end is a blank.
  if (n < 64) {
    blanks[0] |= ~uint64_t{0} << n;
    blanks[1] = ~uint64_t{0};
  } else if (n < 128) {
    blanks[1] |= ~uint64_t{0} << (n - 64);
  }
}

// Cuts the line into its tokens 128 units at a time: the separators (blanks and tabs) of a window
// make one mask of two words, in which runs of token units begin and end. Units from U+0080 on
// are token units like letters and digits; a rare unit other than a tab or "!" needs the full
// walk.
template <typename Char>
bool SplitPlainLine(std::basic_string_view<Char> s, TokenBuffer<Char>& tb, int32_t& count,
                    std::size_t& resume) {
  const Char* const p = s.data();
  const std::size_t n = s.size();
  std::basic_string_view<Char>* const views = tb.views.data();
  count = 0;
  bool inToken = false;  // the unit before the current window belongs to a token
  const Char* tokenStart = p;
  for (std::size_t i = 0; i < n; i += 128) {
    uint64_t separators[2], rare[2];
    WindowMasks(p + i, std::min<std::size_t>(n - i, 128), separators, rare);
    // The first unit that needs the full walk (a double quote, an equals sign, a control
    // character), if any: the window is cut there, every unit from it on counting as a blank.
    std::size_t special = SIZE_MAX;
    for (std::size_t w = 0; w < 2 && special == SIZE_MAX; ++w) {
      for (uint64_t r = rare[w]; r != 0; r &= r - 1) {
        const std::size_t k = 64 * w + static_cast<std::size_t>(std::countr_zero(r));
        const Char c = p[i + k];
        if (c == Char('\t')) {
          separators[w] |= uint64_t{1} << (k % 64);
        } else if (c != Char('!')) {
          special = k;
          separators[w] |= ~uint64_t{0} << (k % 64);
          if (w == 0) separators[1] = ~uint64_t{0};
          break;
        }
      }
    }
    for (std::size_t w = 0; w < 2; ++w) {
      const Char* const base = p + i + 64 * w;
      // Token units, and where runs of them begin and end (an end is the first unit after a
      // run).
      const uint64_t units = ~separators[w];
      const uint64_t before = units << 1 | (inToken ? 1u : 0u);
      uint64_t starts = units & ~before;
      uint64_t ends = before & ~units;
      // Starts and ends alternate: the first end belongs to a token begun before, and the end
      // after each start to that start.
      if (inToken && ends != 0) {
        views[count++] = std::basic_string_view<Char>(
            tokenStart, static_cast<std::size_t>(base + std::countr_zero(ends) - tokenStart));
        ends &= ends - 1;
        inToken = false;
      }
      for (; starts != 0; starts &= starts - 1) {
        if (count == kMaxTokens) return true;
        tokenStart = base + std::countr_zero(starts);
        if (ends == 0) {
          inToken = true;
          break;
        }
        views[count++] = std::basic_string_view<Char>(
            tokenStart, static_cast<std::size_t>(base + std::countr_zero(ends) - tokenStart));
        ends &= ends - 1;
      }
    }
    if (special != SIZE_MAX) {
      // The tokens ended before the cut stand; one that ran into it was ended by the cut and is
      // taken back. The full walk goes on from that token's start, or from the cut, in the state
      // in which it would have come there itself.
      const Char* const cut = p + i + special;
      resume = special + i;
      if (count > 0 && views[count - 1].data() + views[count - 1].size() == cut) {
        --count;
        resume = static_cast<std::size_t>(views[count].data() - p);
      }
      // After 400 tokens the rest of the line is ignored.
      return count == kMaxTokens;
    }
  }
  // A line that ends inside its last window has had that token ended by the padding; one that
  // ends exactly at a window's end may still be in a token.
  if (inToken) {
    views[count++] =
        std::basic_string_view<Char>(tokenStart, static_cast<std::size_t>(p + n - tokenStart));
  } else if (count > 0 && count < kMaxTokens && (p[n - 1] == Char(' ') || p[n - 1] == Char('\t'))) {
    // Blanks after the last token start one more, empty token.
    views[count++] = {};
  }
  return true;
}

#else

constexpr uint8_t kTokenUnit = 0;
constexpr uint8_t kSeparator = 1;
constexpr uint8_t kSpecial = 2;
constexpr std::array<uint8_t, 128> kUnitClass = [] {
  std::array<uint8_t, 128> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = kSpecial;
  t[u' '] = kSeparator;
  t[u'\t'] = kSeparator;
  t[u'"'] = kSpecial;
  t[u'='] = kSpecial;
  return t;
}();

// The class of a unit: every unit from U+0080 on is a token unit.
uint8_t ClassOf(unsigned c) {
  return c < 0x80 ? kUnitClass[c] : kTokenUnit;
}

template <typename Char>
bool SplitPlainLine(std::basic_string_view<Char> s, TokenBuffer<Char>& tb, int32_t& count,
                    std::size_t& resume) {
  const Char* p = s.data();
  const Char* const end = p + s.size();
  count = 0;
  for (;;) {
    for (; p < end && ClassOf(UnitValue(*p)) != kTokenUnit; ++p) {
      if (ClassOf(UnitValue(*p)) == kSpecial) {
        if (count == kMaxTokens) return true;
        resume = static_cast<std::size_t>(p - s.data());
        return false;
      }
    }
    if (p == end) {
      // Blanks after the last token start one more, empty token.
      if (count > 0 && count < kMaxTokens) tb.views[static_cast<std::size_t>(count++)] = {};
      return true;
    }
    if (count == kMaxTokens) return true;
    const Char* const b = p;
    for (; p < end && ClassOf(UnitValue(*p)) == kTokenUnit; ++p) {
    }
    if (p < end && ClassOf(UnitValue(*p)) == kSpecial) {
      resume = static_cast<std::size_t>(b - s.data());
      return false;
    }
    tb.views[static_cast<std::size_t>(count++)] =
        std::basic_string_view<Char>(b, static_cast<std::size_t>(p - b));
    if (p == end) return true;
  }
}

#endif

// ---- The full walk ------------------------------------------------------------------------------

// Cuts the line s into tokens and hands them to take (the dispatch, for the reader), answering what
// it answers. The plain tokens at the start of the line are slices of it; the full walk takes over
// where the first unit that needs it stands (in a text record: the double quote before the text),
// in the state in which it would have come there itself: the tokens before complete, the current
// one empty, split mode. False, without calling take, when the line is empty.
template <typename Char, typename Take>
bool Tokenize(std::basic_string_view<Char> s, Take&& take) {
  thread_local constinit TokenBuffer<Char> tb{};
  int32_t plain = 0;
  std::size_t resume = 0;
  if (SplitPlainLine(s, tb, plain, resume)) {
    return plain > 0 && take(Tokens(tb.views.data(), plain, true));
  }
  thread_local WalkBuffer<Char> wb;
  std::basic_string<Char>& text = wb.text;
  text.clear();
  text.reserve(s.size() - resume);
  auto& start = wb.start;
  start[static_cast<std::size_t>(plain)] = 0;
  int32_t i = plain;  // index of the current token
  bool literal = false;

  const std::size_t n = s.size();
  std::size_t k = resume;
  for (; k < n && !literal; ++k) {
    const Char c = s[k];
    if constexpr (sizeof(Char) == 2) {
      if (k + 1 < n && MyFunc::IsSurrogatePair(s.data() + k)) {
        // A character outside the Basic Multilingual Plane stays whole in its token.
        text.push_back(c);
        text.push_back(s[++k]);
        continue;
      }
    }
    const unsigned u = UnitValue(c);
    if (!TakesModeRules(u)) {
      text.push_back(c);
      continue;
    }
    if (u == '"') {
      literal = true;
      continue;
    }
    if (u == '=') {
      text.push_back(c);
      literal = true;
      continue;
    }
    if (u == ' ' || u == '\t') {
      if (text.size() != start[static_cast<std::size_t>(i)]) {
        if (i + 1 == kMaxTokens) break;
        ++i;
        start[static_cast<std::size_t>(i)] = text.size();
      }
      continue;
    }
    if (u < 0x0020) continue;  // other control characters
    // Half-width katakana stay in their token too: dropping them would corrupt the user's texts.
    text.push_back(c);
  }
  // In literal mode every unit from U+0020 up goes into the token (surrogates, blanks, double
  // quotes and equals signs alike) and every control character, the tab included, is dropped: so
  // the rest of the line is appended in runs.
  if (literal) {
    while (k < n) {
      std::size_t e = k;
      while (e < n && UnitValue(s[e]) >= 0x0020) ++e;
      text.append(s.data() + k, e - k);
      for (k = e; k < n && UnitValue(s[k]) < 0x0020;) ++k;
    }
  }

  const int32_t count = i + 1;
  if (count == 1 && text.empty()) return false;  // an empty line
  start[static_cast<std::size_t>(count)] = text.size();
  for (int32_t t = plain; t < count; ++t) {
    const std::size_t b = start[static_cast<std::size_t>(t)];
    tb.views[static_cast<std::size_t>(t)] =
        std::basic_string_view<Char>(text).substr(b, start[static_cast<std::size_t>(t) + 1] - b);
  }
  return take(Tokens(tb.views.data(), count, false));
}

// The reader's line: the tokens go to the dispatch. False when the line is empty or no row takes
// it.
template <typename Char>
bool Tokenize(TJGdata& d, std::basic_string_view<Char> s) {
  return Tokenize(s, [&d](const Tokens& t) { return TJGdataReader::Dispatch(d, t); });
}

// The whole line as the text of a record (TJGdataReader::LiteralText).
template <typename Char>
std::u16string LiteralText(std::basic_string_view<Char> s) {
  std::u16string text;
  text.reserve(s.size());
  for (Char c : s)
    if (UnitValue(c) >= 0x0020) text.push_back(static_cast<char16_t>(UnitValue(c)));
  return text;
}

// The line after a dimension's text record that came without its text. The host writes the text
// after the double quote of that record; the library's own writer (S_Dim) ends the record with
// the double quote and puts the text on the next line, which a second reading would otherwise
// lose (and replay as the measured length). The line becomes the dimension's text only when it is
// nothing else: no row of the dispatch takes it and it is not blank. So a file of the host's
// reads exactly as before, and a text that reads as a record of its own ("#", four numbers)
// stays that record.
template <typename Char>
void TokenizeAfterDimension(TJGdata& d, std::basic_string_view<Char> s, int32_t dim) {
  if (Tokenize(d, s)) return;
  std::u16string text = LiteralText(s);
  if (MyFunc::StripBlanks(text).empty()) return;
  TJGdataReader::TakeDimensionText(d, dim, std::move(text));
}

}  // namespace

namespace {
// The tokens of lines of bytes widened by Text, each with the number of the line it belongs to.
struct WideTokens {
  std::array<std::u16string, Tokens::kMaxTokens> text;
  std::array<uint64_t, Tokens::kMaxTokens> line{};
};
thread_local constinit uint64_t t_lines = 0;
}  // namespace

uint64_t Tokens::NextLine() {
  return ++t_lines;
}

std::u16string_view Tokens::Text(int32_t k) const {
  if (k < 0 || k >= c) return {};
  if (units_) return units_[k];
  // A token of bytes widened once per line into a buffer of its own, so that the views of several
  // tokens stay valid together.
  thread_local WideTokens wide;
  const auto i = static_cast<std::size_t>(k);
  std::u16string& w = wide.text[i];
  if (wide.line[i] != line_) {
    const std::string_view b = bytes_[k];
    w.resize(b.size());
    for (std::size_t j = 0; j < b.size(); ++j) w[j] = static_cast<unsigned char>(b[j]);
    wide.line[i] = line_;
  }
  return w;
}

bool TJGdataReader::CutLine(std::u16string_view line, bool (*take)(void* context, const Tokens& t),
                            void* context) {
  return Tokenize(line, [take, context](const Tokens& t) { return take(context, t); });
}

std::u16string TJGdataReader::LiteralText(std::u16string_view line) {
  return JwwGaibu::LiteralText(line);
}

void TJGdata::ParseLine(std::u16string_view s) {
  if (w_DimTxtNo != 0) [[unlikely]] {
    TokenizeAfterDimension(*this, s, std::exchange(w_DimTxtNo, 0));
    return;
  }
  Tokenize(*this, s);
}

void TJGdata::ParseLine(std::string_view asciiLine) {
  if (w_DimTxtNo != 0) [[unlikely]] {
    TokenizeAfterDimension(*this, asciiLine, std::exchange(w_DimTxtNo, 0));
    return;
  }
  Tokenize(*this, asciiLine);
}

}  // namespace JwwGaibu
