// Routine numbers that only the decoded form of threaded code holds
// (vm/decoded_code.h), never an image: they lie above every routine of
// vm/routines.h.
//
// A fused routine does two cells that follow each other at once: the
// routine of the first cell, then the routine of the second, one dispatch
// instead of two. LIT's literal comes between them, read as the code runs;
// so does 0BRANCH's offset after the second. A fused routine ends as the
// two would have ended: IP, the stacks and every cell they write as
// after the second, a fault where the second's would be. It is kept for a
// cell only when both cells lead to their routines inside .text, and the
// decoding marks both.
#pragma once

#include "vm/routines.h"

namespace tarn::fused {

// A cell that the decoded form leaves to the ordinary dispatch every time:
// its word, code field or instruction lies outside .text.
inline constexpr unsigned kOrdinary = 0xFF;

// Number, identifier, the routines of the first and the second cell.
#define TARN_FUSED(X)                      \
  X(0xC0, lit_plus, lit, plus)             \
  X(0xC1, lit_dash, lit, dash)             \
  X(0xC2, lit_equal, lit, equal)           \
  X(0xC3, lit_less, lit, less)             \
  X(0xC4, lit_greater, lit, greater)       \
  X(0xC5, lit_and, lit, and_)              \
  X(0xC6, lit_fetch, lit, fetch)           \
  X(0xC7, equal_zerobranch, equal, zerobranch)     \
  X(0xC8, less_zerobranch, less, zerobranch)       \
  X(0xC9, greater_zerobranch, greater, zerobranch) \
  X(0xCA, zeroequal_zerobranch, zeroequal, zerobranch) \
  X(0xCB, dup_zerobranch, dup, zerobranch) \
  X(0xCC, i_plus, i, plus)                 \
  X(0xCD, over_plus, over, plus)           \
  X(0xCE, dup_fetch, dup, fetch)           \
  X(0xCF, rfrom_drop, rfrom, drop)         \
  X(0xD0, swap_drop, swap, drop)           \
  X(0xD1, plus_semis, plus, semis)         \
  X(0xD2, one_greater, one, greater)       \
  X(0xD3, swap_onedash, swap, onedash)     \
  X(0xD4, onedash_dup, onedash, dup)       \
  X(0xD5, over_over, over, over)           \
  X(0xD6, fetch_plus, fetch, plus)         \
  X(0xD7, i_fetch, i, fetch)              \
  X(0xD8, lit_star, lit, star)             \
  X(0xD9, plus_cfetch, plus, cfetch)       \
  X(0xDA, plus_fetch, plus, fetch)         \
  X(0xDB, star_plus, star, plus)           \
  X(0xDC, docon_plus, docon, plus)         \
  X(0xDD, docon_less, docon, less)         \
  X(0xDE, dovar_fetch, dovar, fetch)       \
  X(0xDF, douser_fetch, douser, fetch)     \
  X(0xE0, douser_plusstore, douser, plusstore) \
  X(0xE1, fetch_execute, fetch, execute)   \
  X(0xE2, cstore_semis, cstore, semis)     \
  X(0xE3, drop_semis, drop, semis)         \
  X(0xE4, lit_docol, lit, docol)           \
  X(0xE5, plus_cstore, plus, cstore)       \
  X(0xE6, plus_store, plus, store)         \
  X(0xE7, uslash_rfrom, uslash, rfrom)     \
  X(0xE8, dovar_plus, dovar, plus)         \
  X(0xE9, rfrom_plus, rfrom, plus)         \
  X(0xEA, rfrom_semis, rfrom, semis)       \
  X(0xEB, swap_zerobranch, swap, zerobranch) \
  X(0xEC, dash_lit, dash, lit)             \
  X(0xED, plus_lit, plus, lit)             \
  X(0xEE, and_lit, and_, lit)              \
  X(0xEF, dup_lit, dup, lit)               \
  X(0xF0, star_docon, star, docon)         \
  X(0xF1, docon_docol, docon, docol)       \
  X(0xF2, plus_docol, plus, docol)         \
  X(0xF3, fetch_dup, fetch, dup)

struct Pair {
  unsigned number;
  Routine first, second;
};

inline constexpr Pair kPairs[] = {
#define TARN_FUSED_PAIR(number, id, first, second) {number, Routine::first, Routine::second},
    TARN_FUSED(TARN_FUSED_PAIR)
#undef TARN_FUSED_PAIR
};

#define TARN_ROUTINE_BELOW_FUSED(number, id, name) \
  static_assert((number) < 0xC0, "routine numbers stay below the decoded form's own");
TARN_ROUTINES(TARN_ROUTINE_BELOW_FUSED)
#undef TARN_ROUTINE_BELOW_FUSED
#define TARN_FUSED_BELOW_ORDINARY(number, id, first, second) \
  static_assert((number) >= 0xC0 && (number) < kOrdinary, "fused numbers lie between");
TARN_FUSED(TARN_FUSED_BELOW_ORDINARY)
#undef TARN_FUSED_BELOW_ORDINARY

}  // namespace tarn::fused
