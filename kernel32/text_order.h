// The order of lstrcmpA and lstrcmpiA: Windows compares texts by the
// user's locale, in its "word sort", not byte by byte. On Windows
// (text_order_windows.cpp) the system compares; over POSIX
// (text_order_posix.cpp) the same order is kept for ASCII text:
//
// - First the characters that carry weight, letters in one case: the
//   blanks (space, then tab, LF, VT, FF, CR), the punctuation
//   ! " # $ % & ( ) * , . / : ; ? @ [ \ ] ^ _ ` { | } ~, the symbols
//   + < = >, the digits, then the letters a to z. A text that is the start
//   of another comes first.
// - Then case, character by character: a small letter before its capital.
// - Last the characters that word sort sets aside: the control characters
//   (0x01 to 0x08, 0x0E to 0x1F, DEL), the apostrophe and the hyphen, in
//   that order. They are compared one by one as they stand, each by the
//   characters of weight before it: the one with more before it comes
//   first, then the one that comes first in that order; a text whose such
//   characters run out first comes first. ("coop" comes before "co-op",
//   and both between "con" and "cop"; "a-" before "-a".)
//
// A character beyond ASCII (UTF-8) carries weight after the letters, by its
// code point; Windows places accented letters beside their base letters.
#pragma once

#include <string>

namespace tarn {

// -1, 0 or 1 as a comes before b, is the same, or comes after it;
// ignoreCase leaves the case out (lstrcmpiA).
int compareText(const std::string& a, const std::string& b, bool ignoreCase);

}  // namespace tarn
