// The machine's built-in routines.
//
// Native code in a Tarn image is one instruction: the four bytes 0F 0B lo hi,
// naming routine number hi:lo of this table. Saved images carry these numbers,
// so a number is assigned once and never changes; new routines take new numbers.
//
// Columns: number, identifier, the Forth name of the kernel word whose
// parameter field holds the instruction ("" for routines that are laid down
// elsewhere: after (;CODE) in a defining word, or inside the kernel's own
// machine-code area).
#pragma once

#define TARN_ROUTINES(X)                 \
  /* start-up and code-field routines */ \
  X(0x0001, startup, "")                 \
  X(0x0002, docol, "")                   \
  X(0x0003, docon, "")                   \
  X(0x0004, dovar, "")                   \
  X(0x0005, douser, "")                  \
  X(0x0006, dodoes, "")                  \
  X(0x0007, dokernel32, "")              \
  X(0x0008, docallthread, "")            \
  X(0x0009, callback_entry, "")          \
  X(0x000A, callback_exit, "")           \
  X(0x000B, callback_resume, "")         \
  X(0x000C, host_return, "")             \
  X(0x000D, save_image, "")              \
  /* inner interpreter */                \
  X(0x0010, noop, "NOOP")                \
  X(0x0011, semis, ";S")                 \
  X(0x0012, execute, "EXECUTE")          \
  X(0x0013, call, "CALL")                \
  X(0x0014, lit, "LIT")                  \
  X(0x0015, branch, "BRANCH")            \
  X(0x0016, zerobranch, "0BRANCH")          \
  X(0x0017, parenloop, "(LOOP)")             \
  X(0x0018, parenplusloop, "(+LOOP)")        \
  X(0x0019, parenof, "(OF)")                 \
  X(0x001A, parendo, "(DO)")                 \
  X(0x001B, i, "I")                      \
  X(0x001C, j, "J")                      \
  X(0x001D, leave, "LEAVE")              \
  X(0x001E, parenquestiondo, "(?DO)")            \
  X(0x001F, parencrossdashloop, "(CROSS-LOOP)")   \
  /* stack */                            \
  X(0x0020, dup, "DUP")                  \
  X(0x0021, dashdup, "-DUP")                \
  X(0x0022, drop, "DROP")                \
  X(0x0023, over, "OVER")                \
  X(0x0024, swap, "SWAP")                \
  X(0x0025, rot, "ROT")                  \
  X(0x0026, twodup, "2DUP")              \
  X(0x0027, tor, ">R")                   \
  X(0x0028, rfrom, "R>")                 \
  X(0x0029, r, "R")                      \
  X(0x002A, spfetch, "SP@")              \
  X(0x002B, spstore, "SP!")              \
  X(0x002C, rpfetch, "RP@")              \
  X(0x002D, rpstore, "RP!")              \
  /* memory */                           \
  X(0x0030, fetch, "@")                  \
  X(0x0031, wfetch, "W@")                \
  X(0x0032, cfetch, "C@")                \
  X(0x0033, store, "!")                  \
  X(0x0034, wstore, "W!")                \
  X(0x0035, cstore, "C!")                \
  X(0x0036, twofetch, "2@")              \
  X(0x0037, twostore, "2!")              \
  X(0x0038, plusstore, "+!")             \
  X(0x0039, toggle, "TOGGLE")            \
  /* arithmetic and logic */             \
  X(0x0040, plus, "+")                   \
  X(0x0041, dash, "-")                  \
  X(0x0042, minus, "MINUS")             \
  X(0x0043, plusdash, "+-")             \
  X(0x0044, abs, "ABS")                  \
  X(0x0045, oneplus, "1+")               \
  X(0x0046, twoplus, "2+")               \
  X(0x0047, cellplus, "CELL+")           \
  X(0x0048, onedash, "1-")              \
  X(0x0049, twodash, "2-")              \
  X(0x004A, celldash, "CELL-")          \
  X(0x004B, or_, "OR")                   \
  X(0x004C, and_, "AND")                 \
  X(0x004D, xor_, "XOR")                 \
  X(0x004E, dplus, "D+")                 \
  X(0x004F, dminus, "DMINUS")           \
  X(0x0050, dplusdash, "D+-")           \
  X(0x0051, dabs, "DABS")                \
  X(0x0052, star, "*")                   \
  X(0x0053, mstar, "M*")                 \
  X(0x0054, ustar, "U*")                 \
  X(0x0055, slash, "/")                  \
  X(0x0056, mod, "MOD")                  \
  X(0x0057, slashmod, "/MOD")            \
  X(0x0058, mslash, "M/")                \
  X(0x0059, uslash, "U/")                \
  X(0x005A, starslash, "*/")             \
  X(0x005B, starslashmod, "*/MOD")       \
  X(0x005C, stod, "S->D")                \
  /* constants */                        \
  X(0x0060, bl, "BL")                    \
  X(0x0061, cell, "CELL")                \
  X(0x0062, zero, "0")                   \
  X(0x0063, one, "1")                    \
  X(0x0064, two, "2")                    \
  X(0x0065, three, "3")                  \
  X(0x0066, cslashl, "C/L")                \
  /* comparison */                       \
  X(0x0068, less, "<")                   \
  X(0x0069, greater, ">")                \
  X(0x006A, uless, "U<")                 \
  X(0x006B, equal, "=")                  \
  X(0x006C, zeroequal, "0=")                \
  X(0x006D, zeroless, "0<")                 \
  X(0x006E, min, "MIN")                  \
  X(0x006F, max, "MAX")                  \
  /* byte blocks, text and the dictionary */ \
  X(0x0070, count, "COUNT")              \
  X(0x0071, fill, "FILL")                \
  X(0x0072, erase, "ERASE")              \
  X(0x0073, blanks, "BLANKS")            \
  X(0x0074, cmove, "CMOVE")              \
  X(0x0075, dashtrailing, "-TRAILING")      \
  X(0x0076, enclose, "ENCLOSE")          \
  X(0x0077, digit, "DIGIT")              \
  X(0x0078, parenfind, "(FIND)")             \
  X(0x0079, traverse, "TRAVERSE")        \
  X(0x007A, plusorigin, "+ORIGIN")       \
  X(0x007B, message, "MESSAGE")          \
  /* console */                          \
  X(0x0080, ekey, "EKEY")                \
  X(0x0081, questionterminal, "?TERMINAL")      \
  X(0x0082, emit, "EMIT")                \
  X(0x0083, type, "TYPE")                \
  /* files, command line and exit */     \
  X(0x0090, file, "FILE")                \
  X(0x0091, read, "READ")                \
  X(0x0092, write, "WRITE")              \
  X(0x0093, close, "CLOSE")              \
  X(0x0094, size, "SIZE")                \
  X(0x0095, seek, "SEEK")                \
  X(0x0096, cmddashline, "CMD-LINE")         \
  X(0x0097, bye, "BYE")                  \
  X(0x0098, rewrite, "REWRITE")          \
  X(0x0099, commit, "COMMIT")            \
  X(0x009A, lock, "LOCK")                \
  X(0x009B, stamp, "STAMP")              \
  X(0x009C, opendashsource, "OPEN-SOURCE")   \
  X(0x009D, sourcedashline, "SOURCE-LINE")   \
  X(0x009E, parenwhere, "(WHERE)")           \
  X(0x009F, closedashsources, "CLOSE-SOURCES") \
  /* the application's primitives */     \
  X(0x00A0, twodrop, "2DROP")            \
  X(0x00A1, zerostore, "0!")             \
  X(0x00A2, oneplusstore, "1+!")          \
  /* the standard's loops, CATCH and THROW */ \
  X(0x00B0, parencrossplusloop, "(CROSS+LOOP)") \
  X(0x00B1, parenunloop, "(UNLOOP)")          \
  X(0x00B2, parenspstore, "(SP!)")          \
  X(0x00B3, parenrpstore, "(RP!)")        \
  X(0x00B4, parensourcedashdepth, "(SOURCE-DEPTH)") \
  X(0x00B5, parenclosedashsourcesdashto, "(CLOSE-SOURCES-TO)") \
  X(0x00B6, parentyped, "(TYPED)")

namespace tarn {

enum class Routine : unsigned {
#define TARN_ROUTINE_ENUM(number, id, name) id = number,
  TARN_ROUTINES(TARN_ROUTINE_ENUM)
#undef TARN_ROUTINE_ENUM
};

// The first two bytes of every instruction, read as a little-endian half word.
inline constexpr unsigned kInstructionTag = 0x0B0F;

// Routine numbers lie below this: an instruction word with the tag and a
// higher number is invalid, like one without the tag.
inline constexpr unsigned kRoutineNumbers = 0x100;
#define TARN_ROUTINE_BELOW_LIMIT(number, id, name) \
  static_assert((number) < kRoutineNumbers, "routine numbers stay below kRoutineNumbers");
TARN_ROUTINES(TARN_ROUTINE_BELOW_LIMIT)
#undef TARN_ROUTINE_BELOW_LIMIT

constexpr unsigned instructionWord(Routine r) {
  return kInstructionTag | (static_cast<unsigned>(r) << 16);
}

struct RoutineInfo {
  unsigned number;
  const char* id;
  const char* forthName;
};

inline constexpr RoutineInfo kRoutines[] = {
#define TARN_ROUTINE_INFO(number, id, name) {number, #id, name},
    TARN_ROUTINES(TARN_ROUTINE_INFO)
#undef TARN_ROUTINE_INFO
};

}  // namespace tarn
