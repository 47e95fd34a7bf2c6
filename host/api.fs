\ Words bound to operating-system functions at start-up: loaded on top of
\ the kernel, before the application.

KERNEL32: GetProcAddress
KERNEL32: LoadLibraryA

\ ZNAME ( pfa -- addr )  the name of the word at pfa as a NUL-terminated text
\ at HERE, the form the system's calls take names in
: ZNAME
  NFA DUP 1+ SWAP C@ 31 AND                 ( name n )
  DUP >R HERE SWAP CMOVE                    \ R: n
  HERE R + 1- DUP C@ 127 AND SWAP C!        \ the last character without its mark
  0 HERE R> + !                             \ and a NUL
  HERE ;

\ API-LIBRARY ( -- addr )  the library the next API: words belong to
0 VARIABLE API-LIBRARY

\ LIBRARY: ( -- )  LIBRARY: name: the library of that name, which the API:
\ words after it belong to, up to the next LIBRARY: . name ( -- library )
\ gives its cell: the newest of its API: words, each linked to the one
\ before it (0 at the end).
: LIBRARY:  <BUILDS HERE API-LIBRARY ! 0 , DOES> ;

\ API: ( -- )  API: name: a word ( xn .. x1 -- r ) calling the function of
\ that name, whose address is in its cell 1. Until it is bound, cell 1 holds
\ the code of BYE, so that a call ends the process at once. After a
\ LIBRARY: , cell 2 links it to that library's API: word before it, for
\ BIND; before any, it is bound by (API:) alone and cell 2 is 0.
: API:
  <BUILDS ' BYE ,
  API-LIBRARY @ -DUP IF  DUP @ ,  LATEST PFA SWAP !  ELSE 0 , THEN
  DOES> @ CALL ;

\ (API:) ( hmodule pfa -- )  bind the API: word at pfa to the export of its
\ own name; a name the module does not export ends the process (code 0).
: (API:)
  DUP >R ZNAME SWAP GetProcAddress
  -DUP 0= IF 0 BYE THEN
  R> CELL+ ! ;

\ BIND ( library -- )  load the library by its name and bind each of its
\ API: words; a function that is missing ends the process (code 0)
: BIND
  DUP CELL- ZNAME LoadLibraryA SWAP         ( hmodule library )
  BEGIN @ -DUP WHILE                        ( hmodule pfa )
    2DUP (API:) CELL+ CELL+
  REPEAT
  DROP ;
