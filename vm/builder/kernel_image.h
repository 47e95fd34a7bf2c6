// The builder of the first image, forth.exe.
//
// It lays down the import area and the origin area, the start-up code and
// the cold-start sequence, then every kernel word in the kernel's order: a
// header, and a body made from the project's Forth sources (primitives as
// machine instructions, high-level words cross-compiled to threaded code),
// and writes the whole as a PE32 file laid out exactly as SAVE writes one.
//
// The source language is Forth text with these top-level forms:
//   CODE name             a primitive: its parameter field holds the
//                         instruction of the routine of that name
//   ALIAS name other      a word whose code field names other's routine
//   n USER name           a user variable at offset n (n may be [LAYOUT] name)
//   : name ... ;          a colon definition; it may end with ;NOEXIT (no ;S),
//                         ;CODE routine (the routine laid after (;CODE)) or
//                         [CODE] routine (an anonymous primitive ending the word)
//   IMMEDIATE             marks the word just defined
//   NULL-WORD             the null word (named <null> in the order list)
//   ROOT-VOCABULARY name  the root vocabulary
//   ROUTINE-TABLE name    a variable holding the names of vm/routines.h: for
//                         each routine its number (two bytes) and its
//                         identifier (counted), then a number 0
//   MESSAGE-TEXT text     the next text of MESSAGE's table (rest of the line)
// Inside a definition: numbers (decimal, or hexadecimal after $), word names
// (forward references allowed), the control structures, ." text" , " text" ,
// C" c , ' name , [COMPILE] name , COMPILE name , [LABEL] name , \ and ( ),
// and [LAYOUT] name: the number that name stands for in vm/image_layout.h's
// kLayoutNames (a name not there is an error).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarn::builder {

struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct BuildOptions {
  std::string orderFile;              // the kernel's words, one per line, oldest first
  std::vector<std::string> sources;   // the kernel's source files
  std::vector<std::string> extras;    // further words, laid after the kernel in source order
  std::string startWord;              // the start slot of (MAIN); empty: NOOP
  uint8_t subsystem = 3;
};

// The image file's bytes.
std::vector<uint8_t> buildKernelImage(const BuildOptions& options);

// The names of a word list file such as the kernel's order: one a line,
// lines starting "\ " and empty ones skipped.
std::vector<std::string> readWordList(const std::string& path);

}  // namespace tarn::builder
