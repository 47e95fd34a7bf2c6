/*
 * Works on host copies of the guest's texts: the handlers read them whole through text, and the
 * copying ones write back through put. NULL arguments are settled before guest memory is touched.
 */
#include "kernel32/string_functions.h"

#include <string>

#include "kernel32/text_order.h"

namespace tarn::string_functions {

namespace {

// The text at a, however long: a text that runs off the guest's memory is a
// fault.
std::string text(LibraryHost& host, addr_t a) { return host.memory().cString(a, 0xFFFFFFFF); }

// Writes one byte more than the size, for the NUL, and returns the address written to.
uint32_t put(LibraryHost& host, addr_t at, const std::string& s) {
  host.memory().write(at, s.c_str(), static_cast<uint32_t>(s.size() + 1));
  return at;
}

uint32_t compare(LibraryHost& host, const Args& a, bool ignoreCase) {
  // With one NULL, the side that has a text is greater: (NULL, text) gives 0xFFFFFFFF, which is -1
  // to the guest.
  if (!a[0] || !a[1]) return a[0] ? 1 : a[1] ? static_cast<uint32_t>(-1) : 0;
  return static_cast<uint32_t>(compareText(text(host, a[0]), text(host, a[1]), ignoreCase));
}

}  // namespace

uint32_t lstrlenA(LibraryHost& host, const Args& a) {
  return a[0] ? static_cast<uint32_t>(text(host, a[0]).size()) : 0;
}

uint32_t lstrcpyA(LibraryHost& host, const Args& a) {
  if (!a[0] || !a[1]) return 0;
  return put(host, a[0], text(host, a[1]));
}

uint32_t lstrcatA(LibraryHost& host, const Args& a) {
  if (!a[0] || !a[1]) return 0;
  // Copied before anything is written, so appending a text to itself works: "ab" becomes "abab".
  std::string added = text(host, a[1]);
  put(host, a[0] + static_cast<uint32_t>(text(host, a[0]).size()), added);
  return a[0];
}

uint32_t lstrcmpA(LibraryHost& host, const Args& a) { return compare(host, a, false); }

uint32_t lstrcmpiA(LibraryHost& host, const Args& a) { return compare(host, a, true); }

}  // namespace tarn::string_functions
