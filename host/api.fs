\ Words bound to operating-system functions at start-up: loaded on top of
\ the kernel, before the application.

KERNEL32: GetProcAddress

\ API: ( -- )  API: name: a word ( xn .. x1 -- r ) calling the function whose
\ address is in its cell 1. Until (API:) binds it, cell 1 holds the code of
\ BYE, so that a call ends the process at once.
: API:  <BUILDS ' BYE , DOES> @ CALL ;

\ (API:) ( hmodule pfa -- )  bind the API: word at pfa to the export of its
\ own name; a name the module does not export ends the process (code 0).
: (API:)
  DUP >R NFA DUP 1+ SWAP C@ 31 AND          ( hmodule name n )  \ R: pfa
  DUP >R HERE SWAP CMOVE                    ( hmodule )  \ R: pfa n
  HERE R + 1- DUP C@ 127 AND SWAP C!        \ the last character without its mark
  0 HERE R> + !                             \ and a NUL
  HERE SWAP GetProcAddress
  -DUP 0= IF 0 BYE THEN
  R> CELL+ ! ;
