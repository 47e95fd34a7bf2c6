/*
 * Composes the Forth program of the neighbouring window as one text: bindings first, then the
 * words, then the lines that register the class, create the window and pump messages.
 */
#include "tests/support/neighbour_window.h"

namespace tarn::test {

// Both names are pasted into Forth strings, so neither may hold a double quote.
std::string neighbourWindowSource(const std::string& className, const std::string& title) {
  // NWC is a 40-byte WNDCLASSA with the procedure at 4, the instance at 16 and the class name at
  // 36. CreateWindowExA's arguments are pushed last first.
  return std::string("KERNEL32: LoadLibraryA\n") +
         "API: RegisterClassA   API: CreateWindowExA   API: DefWindowProcA\n"
         "API: GetMessageA   API: DispatchMessageA\n"
         "CALL: NeighbourProc ( lParam wParam msg hWnd -- r )  DefWindowProcA ;\n"
         ": NCLASS  \" " + className + "\" 1+ ;\n"
         ": NTITLE  \" " + title + "\" 1+ ;\n"
         ": BIND-NEIGHBOUR  \" USER32\" 1+ LoadLibraryA\n"
         "  DUP ' RegisterClassA (API:)  DUP ' CreateWindowExA (API:)\n"
         "  DUP ' GetMessageA (API:)  DUP ' DispatchMessageA (API:)  ' DefWindowProcA (API:) ;\n"
         "0 VARIABLE NWC 36 ALLOT  NWC 40 ERASE\n"
         "0 VARIABLE NMSG 24 ALLOT\n"
         ": PUMP  BEGIN 0 0 0 NMSG GetMessageA WHILE NMSG DispatchMessageA DROP REPEAT ;\n"
         "BIND-NEIGHBOUR\n"
         "' NeighbourProc NWC 4 + !  4194304 NWC 16 + !  NCLASS NWC 36 + !\n"
         "NWC RegisterClassA 0= 0= .\n"
         "0 4194304 0 0 100 100 0 0 0 NTITLE NCLASS 0 CreateWindowExA 0= 0= .\n"
         ".\" NEIGHBOUR-READY\" PUMP\n";
}

}  // namespace tarn::test
