\ The window libraries from a console program: a window of its own class,
\ its procedure called through the system, texts and records passed both
\ ways. Run on the editor's core image; every result is printed, so the
\ transcripts of two builds compare line for line.

LIBRARY: USER32
API: RegisterClassA   API: CreateWindowExA   API: DefWindowProcA
API: SendMessageA     API: SetWindowTextA    API: GetWindowTextA
API: GetWindowLongA   API: DestroyWindow
USER32 BIND

HEX
0 VARIABLE SEEN    \ what WM_CREATE's record gave as the creation parameter
0 VARIABLE HWIN    \ the window
0 VARIABLE HEDIT   \ an edit control in it
-CREATE BUF 40 ALLOT  BUF 40 ERASE

\ Proc ( lParam wParam message hWnd -- result )  8001: the sum of the
\ parameters; 8002: -1; 8003: a fault; 8004: the end of the process, code 7
CALL: Proc
  OVER WM_CREATE = IF >R >R OVER @ SEEN ! R> R> THEN
  OVER 8001 = IF 2DROP + ;S THEN
  OVER 8002 = IF 2DROP 2DROP -1 ;S THEN
  OVER 8003 = IF 2DROP 2DROP 0 @ ;S THEN
  OVER 8004 = IF 7 BYE THEN
  DefWindowProcA ;

-CREATE WC  28 ALLOT  WC 28 ERASE
" BridgeCase" ",  0 C,
' Proc WC 4 + !  400000 WC 10 + !  WC 29 + WC 24 + !
-CREATE TITLE  " first title" ",  0 C,
-CREATE SECOND  " second title" ",  0 C,
-CREATE EDIT-TEXT  " in the edit" ",  0 C,
-CREATE EDIT-CLASS  " EDIT" ",  0 C,
DECIMAL

WC RegisterClassA 0= .
1234 4194304 0 0  100 200 0 0  0 TITLE 1+ WC 41 + 0 CreateWindowExA DUP HWIN ! 0= .
SEEN @ .
5 7 32769 HWIN @ SendMessageA .
0 0 32770 HWIN @ SendMessageA .
-4 HWIN @ GetWindowLongA ' Proc = .
64 BUF HWIN @ GetWindowTextA BUF SWAP TYPE CR
SECOND 1+ HWIN @ SetWindowTextA .
64 BUF HWIN @ GetWindowTextA BUF SWAP TYPE CR
BUF 64 13 HWIN @ SendMessageA BUF SWAP TYPE CR
7 4194304 1 HWIN @  20 100 0 0  1342177280 EDIT-TEXT 1+ EDIT-CLASS 1+ 0 CreateWindowExA DUP HEDIT ! 0= .
64 BUF HEDIT @ GetWindowTextA BUF SWAP TYPE CR
