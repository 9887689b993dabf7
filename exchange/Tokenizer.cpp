// The first half of ParseLine: cutting one line of the exchange file into tokens.
//
// Split mode separates tokens at blanks and tabs. The first double quote (dropped) or equals sign
// (kept) switches to literal mode, in which the rest of the line goes into the current token
// unchanged, so that texts, fonts and file names may hold blanks.
#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <string>

#include "Simd.h"

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Reader.h"

namespace JwwGaibu {

namespace {

// A line holds at most this many tokens; what would start token 401 and everything after it is
// ignored. No record reads more than 17 values, and the colour table keeps only 356.
constexpr int32_t kMaxTokens = 400;

// Units that the mode rules look at: control characters and the narrow printable ones (ASCII
// U+0020 ... U+007E and half-width katakana U+FF61 ... U+FF9F). Everything else goes into the
// current token in either mode.
bool TakesModeRules(char16_t c) {
  return c <= 0x007E || (c >= 0xFF61 && c <= 0xFF9F);
}

// Scratch space reused from line to line: all token texts one after the other, and where each
// token starts.
struct TokenBuffer {
  std::u16string text;
  std::array<std::size_t, kMaxTokens + 1> start{};
  std::array<std::u16string_view, kMaxTokens> views{};
};

}  // namespace

namespace {
// Most lines are a key and numbers separated by blanks: no double quote, no equals sign and no
// control character but the tab. Their tokens are plain slices of the line, so they need no copy.
// SplitPlainLine answers false, as soon as it meets such a character, when the line needs the
// full walk; the full walk gives the same tokens for every line that it answers true for.

#ifdef TOVRIN_SSE2

// The separators (blank, tab) among the sixteen units at block, one bit per unit; false when a
// unit needs the full walk. Units from U+0080 on are token units like letters and digits. The
// vector compares find blanks, equals signs and every unit up to U+0022 (a saturating subtraction
// leaves 0 exactly for them); those other than blanks are rare (tab, "!", double quote, control
// characters) and are looked at one by one.
bool FindSeparators(const char16_t* block, unsigned& separators) {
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
  separators = blanks;
  for (unsigned rare = (low & ~blanks) | marks; rare != 0; rare &= rare - 1) {
    const int k = std::countr_zero(rare);
    if (block[k] == u'\t') {
      separators |= 1u << k;
    } else if (block[k] != u'!') {
      return false;
    }
  }
  return true;
}

bool SplitPlainLine(std::u16string_view s, TokenBuffer& tb, int32_t& count, std::size_t& resume) {
  const char16_t* const p = s.data();
  const std::size_t n = s.size();
  std::u16string_view* const views = tb.views.data();
  count = 0;
  bool inToken = false;  // the unit before the current block belongs to a token
  const char16_t* tokenStart = p;
  alignas(16) char16_t shortLine[16];
  for (std::size_t i = 0; i < n; i += 16) {
    // Bit k of the masks stands for unit i + k. Units past the end of the line count as blanks:
    // they end the last token where the line ends. The last units of a line are looked at as
    // the sixteen units that end it, and a line shorter than sixteen units through a copy.
    const std::size_t rest = n - i;
    const char16_t* block = p + i;
    unsigned shift = 0;
    unsigned padding = 0;
    if (rest < 16) {
      padding = 0xFFFFu << rest & 0xFFFFu;
      if (n >= 16) {
        block = p + n - 16;
        shift = static_cast<unsigned>(16 - rest);
      } else {
        for (std::size_t k = 0; k < 16; ++k) shortLine[k] = k < n ? p[k] : u' ';
        block = shortLine;
      }
    }
    unsigned separators;
    if (!FindSeparators(block, separators)) {
      // The tokens ended before this block stand; the full walk goes on from the token that was
      // begun (or from this block, after separators). After 400 tokens the rest is ignored.
      if (count == kMaxTokens) return true;
      resume = static_cast<std::size_t>((inToken ? tokenStart : p + i) - p);
      return false;
    }
    separators = separators >> shift | padding;
    // Token units, and where runs of them begin and end (an end is the first unit after a run).
    const unsigned units = ~separators & 0xFFFFu;
    const unsigned before = (units << 1 | (inToken ? 1u : 0u)) & 0xFFFFu;
    unsigned starts = units & ~before;
    unsigned ends = before & ~units;
    // Starts and ends alternate: the first end belongs to a token begun in an earlier block, and
    // the end after each start to that start.
    if (inToken && ends != 0) {
      views[count++] = std::u16string_view(
          tokenStart, static_cast<std::size_t>(p + i + std::countr_zero(ends) - tokenStart));
      ends &= ends - 1;
      inToken = false;
    }
    for (; starts != 0; starts &= starts - 1) {
      if (count == kMaxTokens) return true;
      tokenStart = p + i + std::countr_zero(starts);
      if (ends == 0) {
        inToken = true;
        break;
      }
      views[count++] = std::u16string_view(
          tokenStart, static_cast<std::size_t>(p + i + std::countr_zero(ends) - tokenStart));
      ends &= ends - 1;
    }
  }
  // A line that ends in the middle of its last block has had that token ended by the padding;
  // one that ends exactly at a block's end may still be in a token.
  if (inToken) {
    views[count++] = std::u16string_view(tokenStart, static_cast<std::size_t>(p + n - tokenStart));
  } else if (count > 0 && count < kMaxTokens && (p[n - 1] == u' ' || p[n - 1] == u'\t')) {
    // Blanks after the last token start one more, empty token.
    views[count++] = {};
  }
  return true;
}

#else

enum : uint8_t { kTokenUnit = 0, kSeparator = 1, kSpecial = 2 };
constexpr std::array<uint8_t, 128> kUnitClass = [] {
  std::array<uint8_t, 128> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = kSpecial;
  t[u' '] = kSeparator;
  t[u'\t'] = kSeparator;
  t[u'"'] = kSpecial;
  t[u'='] = kSpecial;
  return t;
}();

bool SplitPlainLine(std::u16string_view s, TokenBuffer& tb, int32_t& count, std::size_t& resume) {
  const char16_t* p = s.data();
  const char16_t* const end = p + s.size();
  count = 0;
  for (;;) {
    for (; p < end && *p < 0x80 && kUnitClass[*p] != kTokenUnit; ++p) {
      if (kUnitClass[*p] == kSpecial) {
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
    const char16_t* const b = p;
    for (; p < end && (*p >= 0x80 || kUnitClass[*p] == kTokenUnit); ++p) {
    }
    if (p < end && kUnitClass[*p] == kSpecial) {
      resume = static_cast<std::size_t>(b - s.data());
      return false;
    }
    tb.views[static_cast<std::size_t>(count++)] =
        std::u16string_view(b, static_cast<std::size_t>(p - b));
    if (p == end) return true;
  }
}

#endif

}  // namespace

// ---- The common line record, from the bytes of an ASCII line ----------------------------------
//
// Most records of a host's file are lines: four numbers, the first in the key's place. An ASCII
// line comes from the text layer as its bytes (one byte per unit), and such a line is split and
// its numbers read right there, without widening it: the tokens are the ones SplitPlainLine would
// cut from the widened line, the values the ones ToFloat gives for either form, and the row the
// one the dispatch would choose (FourPlainTokensAreALine asks its index). Everything else goes
// the usual way.

#ifdef TOVRIN_SSE2

bool TJGdataReader::NumericLine(TJGdata& d, std::string_view s) {
  const char* const p = s.data();
  const std::size_t n = s.size();
  // The key must begin the line (a line that begins with a blank goes the usual way), and the
  // line must fit the masks below: 128 bytes hold four numbers of any length that the host
  // writes, with room to spare.
  if (n < 16 || n > 128 || static_cast<unsigned char>(p[0]) >= 0x80 || p[0] == ' ' ||
      p[0] == '\t' || !FourPlainTokensAreALine(static_cast<char16_t>(p[0])))
    return false;
  // Masks of the whole line, bit k of word k / 64 for byte k: separators (blanks, then tabs),
  // and the rare bytes that need a look of their own (up to U+0022 but the blank, "=", and
  // non-ASCII). The last block is read as the sixteen bytes that end the line.
  std::array<uint64_t, 2> separators{};
  std::array<uint64_t, 2> rare{};
  for (std::size_t i = 0; i < n; i += 16) {
    const std::size_t at = i + 16 <= n ? i : n - 16;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    auto mask = [](__m128i m) { return static_cast<uint64_t>(_mm_movemask_epi8(m)); };
    const uint64_t blanks = mask(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
    const uint64_t low =
        mask(_mm_cmpeq_epi8(_mm_subs_epu8(v, _mm_set1_epi8(0x22)), _mm_setzero_si128()));
    const uint64_t odd = (low & ~blanks) | mask(_mm_cmpeq_epi8(v, _mm_set1_epi8('='))) | mask(v);
    // Bytes of this block from i on, placed at bit i (the 16 bytes never straddle the words'
    // boundary at 64 other than by whole blocks, since at is i or at least n - 16 >= i - 15).
    const unsigned drop = static_cast<unsigned>(i - at);
    const std::size_t w = i / 64;
    const unsigned bit = static_cast<unsigned>(i % 64);
    separators[w] |= (blanks >> drop) << bit;
    rare[w] |= (odd >> drop) << bit;
  }
  for (std::size_t w = 0; w < 2; ++w) {
    for (uint64_t r = rare[w]; r != 0; r &= r - 1) {
      const std::size_t k = w * 64 + static_cast<std::size_t>(std::countr_zero(r));
      if (p[k] == '\t') {
        separators[w] |= uint64_t{1} << (k % 64);
      } else if (p[k] != '!') {
        return false;
      }
    }
  }
  // Blanks after the last token would start one more, empty token.
  if (p[n - 1] == ' ' || p[n - 1] == '\t') return false;
  // Token bytes, and where their runs begin and end (an end is the first byte after a run; the
  // line's end, after a token byte, closes the last run). There must be four starts and three
  // ends: they are taken one after the other without a loop that depends on the line's layout,
  // since such branches would be mispredicted line after line.
  const uint64_t valid1 = n > 64 ? (n == 128 ? ~uint64_t{0} : (uint64_t{1} << (n - 64)) - 1) : 0;
  const uint64_t units0 = ~separators[0] & (n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1);
  const uint64_t units1 = ~separators[1] & valid1;
  const uint64_t before0 = units0 << 1;
  const uint64_t before1 = units1 << 1 | units0 >> 63;
  uint64_t starts0 = units0 & ~before0, starts1 = units1 & ~before1;
  uint64_t ends0 = before0 & ~units0 & (n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1);
  uint64_t ends1 = before1 & ~units1 & valid1;
  // The lowest bit of the 128 in (w0, w1), cleared; 128 when there is none.
  auto take = [](uint64_t& w0, uint64_t& w1) {
    const bool inFirst = w0 != 0;
    const uint64_t w = inFirst ? w0 : w1;
    const std::size_t at = static_cast<std::size_t>(std::countr_zero(w)) + (inFirst ? 0 : 64);
    (inFirst ? w0 : w1) = w & (w - 1);
    return at;
  };
  std::array<std::size_t, 4> starts{}, ends{};
  for (auto& at : starts) at = take(starts0, starts1);
  for (std::size_t k = 0; k < 3; ++k) ends[k] = take(ends0, ends1);
  // Fewer runs leave 128 behind; more leave bits.
  if (starts[3] >= n || ends[2] >= n || (starts0 | starts1 | ends0 | ends1) != 0) return false;
  ends[3] = n;
  std::array<std::string_view, 4> tokens;
  for (std::size_t k = 0; k < 4; ++k)
    tokens[k] = std::string_view(p + starts[k], ends[k] - starts[k]);
  StoreLineRecord(d, MyFunc::ToFloat(tokens[0]), MyFunc::ToFloat(tokens[1]),
                  MyFunc::ToFloat(tokens[2]), MyFunc::ToFloat(tokens[3]));
  return true;
}

#else

bool TJGdataReader::NumericLine(TJGdata&, std::string_view) {
  return false;  // every line goes the usual way
}

#endif

void TJGdata::ParseLine(std::u16string_view s) {
  thread_local TokenBuffer tb;
  // The plain tokens at the start of the line are slices of it; the full walk takes over where
  // the first unit that needs it stands (in a text record: the double quote before the text), in
  // the state in which it would have come there itself: the tokens before complete, the current
  // one empty, split mode.
  int32_t plain = 0;
  std::size_t resume = 0;
  if (SplitPlainLine(s, tb, plain, resume)) {
    if (plain > 0) TJGdataReader::Dispatch(*this, Tokens{tb.views.data(), plain, true});
    return;
  }
  std::u16string& text = tb.text;
  text.clear();
  text.reserve(s.size() - resume);
  auto& start = tb.start;
  start[static_cast<std::size_t>(plain)] = 0;
  int32_t i = plain;  // index of the current token
  bool literal = false;

  const std::size_t n = s.size();
  std::size_t k = resume;
  for (; k < n && !literal; ++k) {
    const char16_t c = s[k];
    if (k + 1 < n && MyFunc::IsSurrogatePair(s.data() + k)) {
      // A character outside the Basic Multilingual Plane stays whole in its token.
      text.push_back(c);
      text.push_back(s[++k]);
      continue;
    }
    if (!TakesModeRules(c)) {
      text.push_back(c);
      continue;
    }
    if (c == u'"') {
      literal = true;
      continue;
    }
    if (c == u'=') {
      text.push_back(c);
      literal = true;
      continue;
    }
    if (c == u' ' || c == u'\t') {
      if (text.size() != start[static_cast<std::size_t>(i)]) {
        if (i + 1 == kMaxTokens) break;
        ++i;
        start[static_cast<std::size_t>(i)] = text.size();
      }
      continue;
    }
    if (c < 0x0020) continue;  // other control characters
    // Half-width katakana stay in their token too: dropping them would corrupt the user's texts.
    text.push_back(c);
  }
  // In literal mode every unit from U+0020 up goes into the token (surrogates, blanks, double
  // quotes and equals signs alike) and every control character, the tab included, is dropped: so
  // the rest of the line is appended in runs.
  if (literal) {
    while (k < n) {
      std::size_t e = k;
      while (e < n && s[e] >= 0x0020) ++e;
      text.append(s.data() + k, e - k);
      for (k = e; k < n && s[k] < 0x0020;) ++k;
    }
  }

  const int32_t count = i + 1;
  if (count == 1 && text.empty()) return;  // an empty line
  start[static_cast<std::size_t>(count)] = text.size();
  for (int32_t t = plain; t < count; ++t) {
    const std::size_t b = start[static_cast<std::size_t>(t)];
    tb.views[static_cast<std::size_t>(t)] =
        std::u16string_view(text).substr(b, start[static_cast<std::size_t>(t) + 1] - b);
  }
  ParseRecord(tb.views.data(), count);
}

}  // namespace JwwGaibu
