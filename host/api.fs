\ Words bound to operating-system functions at start-up: loaded on top of
\ the kernel, before the application.

KERNEL32: GetProcAddress
KERNEL32: LoadLibraryA
KERNEL32: GetModuleFileNameA
KERNEL32: GetStdHandle
KERNEL32: lstrcmpiA

\ ZNAME ( pfa -- addr )  the name of the word at pfa as a NUL-terminated text
\ at HERE, the form the system's calls take names in
: ZNAME
  NFA DUP 1+ SWAP C@ 31 AND                 ( name n )
  DUP >R HERE SWAP CMOVE                    \ R: n
  HERE R + 1- DUP C@ 127 AND SWAP C!        \ the last character without its mark
  0 HERE R> + !                             \ and a NUL
  HERE ;

\ NAME-TEXT ( pfa -- addr n )  the name of the word at pfa as ZNAME leaves it,
\ and its length
: NAME-TEXT  DUP NFA C@ 31 AND SWAP ZNAME SWAP ;

\ +CHARS ( at addr n -- at' )  the n characters at addr copied to at; at' is
\ just after them
: +CHARS  >R OVER R CMOVE R> + ;

\ -DLL ( addr n -- addr n' )  a module's file name without the ".dll" at its
\ end, if any: USER32 for USER32.dll (the text at addr + n is a NUL)
: -DLL  DUP 4 > IF  2DUP + 4 - " .dll" 1+ lstrcmpiA 0= IF 4 - THEN  THEN ;

\ MODULE-NAME ( hmodule -- addr n )  the module's name at PAD: a library's
\ name, or the image's path for 0
: MODULE-NAME  >R 260 PAD R> GetModuleFileNameA PAD SWAP -DLL ;

\ UNBOUND ( addr n pfa -- )  ends the process (exit code 0) for the API: word
\ at pfa, whose function the library named by the n characters at addr
\ lacks, after one line on standard error that says so: "tarn: USER32 has
\ no function NAME". The line is laid out above PAD and the module's name.
: UNBOUND
  >R  HERE 512 + DUP >R                     \ R: pfa line
  " tarn: " COUNT +CHARS  ROT ROT +CHARS
  "  has no function " COUNT +CHARS
  R> R> NAME-TEXT ROT >R +CHARS             \ R: line
  10 OVER C! 1+  R SWAP R> -                ( line length )
  -12 ( STD_ERROR_HANDLE ) GetStdHandle WRITE DROP
  0 BYE ;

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
\ own name; a name the module does not export ends the process (code 0),
\ naming the module (UNBOUND).
: (API:)
  2DUP ZNAME SWAP GetProcAddress            ( hmodule pfa addr )
  -DUP 0= IF  SWAP MODULE-NAME ROT UNBOUND  THEN
  SWAP CELL+ ! DROP ;

\ BIND ( library -- )  load the library by its name and bind each of its
\ API: words; a function that is missing ends the process (code 0). A
\ library that does not load ends it at its first word, named by its own
\ name.
: BIND
  DUP CELL- ZNAME LoadLibraryA SWAP         ( hmodule library )
  OVER 0= IF  DUP @ -DUP IF  SWAP CELL- NAME-TEXT ROT UNBOUND  THEN  THEN
  BEGIN @ -DUP WHILE                        ( hmodule pfa )
    2DUP (API:) CELL+ CELL+
  REPEAT
  DROP ;
