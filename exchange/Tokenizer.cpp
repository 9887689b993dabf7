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

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TOVRIN_SSE2 1
#endif

#include "JwwGaibu.h"
#include "ReaderRows.h"

namespace JwwGaibu {

namespace {

// A line holds at most this many tokens; what would start token 401 and everything after it is
// ignored. No record reads more than 17 values, and the colour table keeps only 356.
constexpr int32_t kMaxTokens = 400;

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}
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

// Sixteen units at a time: a mask of the separators (blank, tab) and one of the units that need
// the full walk, one bit per unit. Units from U+0080 on are token units like letters and digits.
struct BlockMasks {
  unsigned separators;
  unsigned special;
};

BlockMasks Classify(__m128i lo, __m128i hi) {
  const __m128i zero = _mm_setzero_si128();
  auto half = [&](__m128i v, __m128i& separators) {
    const __m128i blank = _mm_cmpeq_epi16(v, _mm_set1_epi16(u' '));
    separators = _mm_or_si128(blank, _mm_cmpeq_epi16(v, _mm_set1_epi16(u'\t')));
    // Units up to U+0020 (saturating subtraction leaves 0 exactly for them) that separate
    // nothing are control characters.
    const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x20)), zero);
    const __m128i marks = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'"')),
                                       _mm_cmpeq_epi16(v, _mm_set1_epi16(u'=')));
    return _mm_or_si128(_mm_andnot_si128(separators, low), marks);
  };
  __m128i sepLo, sepHi;
  const __m128i spLo = half(lo, sepLo);
  const __m128i spHi = half(hi, sepHi);
  return {static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(sepLo, sepHi))),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(spLo, spHi)))};
}

bool SplitPlainLine(std::u16string_view s, TokenBuffer& tb, int32_t& count) {
  const char16_t* const p = s.data();
  const std::size_t n = s.size();
  count = 0;
  bool inToken = false;  // the unit before the current block belongs to a token
  std::size_t tokenStart = 0;
  for (std::size_t i = 0; i < n; i += 16) {
    __m128i lo, hi;
    if (n - i >= 16) {
      lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
    } else {
      // The last units, followed by blanks: they end the last token where the line ends.
      alignas(16) char16_t tail[16];
      std::fill(std::begin(tail), std::end(tail), u' ');
      std::copy(p + i, p + n, tail);
      lo = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
      hi = _mm_load_si128(reinterpret_cast<const __m128i*>(tail + 8));
    }
    const BlockMasks m = Classify(lo, hi);
    if (m.special != 0) return false;
    // Token units, and where runs of them begin and end (an end is the first unit after a run).
    const unsigned units = ~m.separators & 0xFFFFu;
    const unsigned before = (units << 1 | (inToken ? 1u : 0u)) & 0xFFFFu;
    unsigned starts = units & ~before;
    unsigned ends = before & ~units;
    // Starts and ends alternate.
    while ((starts | ends) != 0) {
      if (!inToken) {
        if (count == kMaxTokens) return true;
        tokenStart = i + static_cast<std::size_t>(std::countr_zero(starts));
        starts &= starts - 1;
      } else {
        const std::size_t end = i + static_cast<std::size_t>(std::countr_zero(ends));
        ends &= ends - 1;
        tb.views[static_cast<std::size_t>(count++)] =
            std::u16string_view(p + tokenStart, end - tokenStart);
      }
      inToken = !inToken;
    }
    inToken = (units >> 15) != 0;
  }
  // A line that ends in the middle of its last block has had that token ended by the padding;
  // one that ends exactly at a block's end may still be in a token.
  if (inToken) {
    if (count == kMaxTokens) return true;
    tb.views[static_cast<std::size_t>(count++)] =
        std::u16string_view(p + tokenStart, n - tokenStart);
  } else if (count > 0 && count < kMaxTokens && (p[n - 1] == u' ' || p[n - 1] == u'\t')) {
    // Blanks after the last token start one more, empty token.
    tb.views[static_cast<std::size_t>(count++)] = {};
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

bool SplitPlainLine(std::u16string_view s, TokenBuffer& tb, int32_t& count) {
  const char16_t* p = s.data();
  const char16_t* const end = p + s.size();
  count = 0;
  for (;;) {
    for (; p < end && *p < 0x80 && kUnitClass[*p] != kTokenUnit; ++p)
      if (kUnitClass[*p] == kSpecial) return false;
    if (p == end) {
      // Blanks after the last token start one more, empty token.
      if (count > 0 && count < kMaxTokens) tb.views[static_cast<std::size_t>(count++)] = {};
      return true;
    }
    if (count == kMaxTokens) return true;
    const char16_t* const b = p;
    for (; p < end && (*p >= 0x80 || kUnitClass[*p] == kTokenUnit); ++p) {
    }
    tb.views[static_cast<std::size_t>(count++)] =
        std::u16string_view(b, static_cast<std::size_t>(p - b));
    if (p == end) return true;
    if (kUnitClass[*p] == kSpecial) return false;
  }
}

#endif

}  // namespace

void TJGdata::ParseLine(std::u16string_view s) {
  thread_local TokenBuffer tb;
  {
    int32_t count = 0;
    if (SplitPlainLine(s, tb, count)) {
      if (count > 0) TJGdataReader::Dispatch(*this, Tokens{tb.views.data(), count, true});
      return;
    }
  }
  std::u16string& text = tb.text;
  text.clear();
  text.reserve(s.size());
  auto& start = tb.start;
  start[0] = 0;
  int32_t i = 0;  // index of the current token
  bool literal = false;

  const std::size_t n = s.size();
  for (std::size_t k = 0; k < n; ++k) {
    const char16_t c = s[k];
    if (IsHighSurrogate(c) && k + 1 < n && IsLowSurrogate(s[k + 1])) {
      // A character outside the Basic Multilingual Plane stays whole in its token.
      text.push_back(c);
      text.push_back(s[++k]);
      continue;
    }
    if (!TakesModeRules(c)) {
      text.push_back(c);
      continue;
    }
    if (!literal) {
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
    }
    if (c < 0x0020) continue;  // other control characters, and a tab in literal mode
    // Half-width katakana stay in their token too: dropping them would corrupt the user's texts.
    text.push_back(c);
  }

  const int32_t count = i + 1;
  if (count == 1 && text.empty()) return;  // an empty line
  start[static_cast<std::size_t>(count)] = text.size();
  for (int32_t k = 0; k < count; ++k) {
    const std::size_t b = start[static_cast<std::size_t>(k)];
    tb.views[static_cast<std::size_t>(k)] =
        std::u16string_view(text).substr(b, start[static_cast<std::size_t>(k) + 1] - b);
  }
  ParseRecord(tb.views.data(), count);
}

}  // namespace JwwGaibu
