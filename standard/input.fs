\ The input source as the standard sees it, parsing, and text in
\ definitions.

\ (ZLENGTH) ( addr -- n )  the characters before the 0 byte
: (ZLENGTH)  DUP BEGIN DUP C@ WHILE 1+ REPEAT SWAP - ;

\ SOURCE ( -- addr n )  the input buffer
: SOURCE  TIB @ (SOURCE-ID) @ 1+ IF DUP (ZLENGTH) ELSE (SOURCE-LENGTH) @ THEN ;
: >IN       ( -- addr )  IN ;
: SOURCE-ID ( -- 0 | -1 | id )  (SOURCE-ID) @ ;

\ (REST) ( -- end p )  the end of the input buffer and the next character
: (REST)  SOURCE OVER + SWAP IN @ + OVER MIN ;
\ (IN!) ( p -- )  the next character to parse
: (IN!)  SOURCE DROP - IN ! ;

\ PARSE ( c "ccc<c>" -- addr n )  up to the delimiter, which is taken too
: PARSE
  >R (REST) DUP ROT ROT R> (SCAN)        ( start end stop )
  SWAP OVER > IF DUP 1+ ELSE DUP THEN (IN!)  OVER - ;

\ PARSE-NAME ( "name" -- addr n )  blanks skipped first
: PARSE-NAME  (REST) BL (SKIP) NIP (IN!) BL PARSE ;

\ WORD ( c "ccc<c>" -- c-addr )  delimiters skipped first; the counted
\ string, a blank after it, in a buffer of its own, which the interpreter
\ does not write (it parses at HERE)
CREATE (WORD-BUFFER) 258 ALLOT
: WORD
  >R (REST) R (SKIP) NIP (IN!) R> PARSE
  255 MIN DUP (WORD-BUFFER) C! (WORD-BUFFER) 1+ SWAP CMOVE
  BL (WORD-BUFFER) COUNT + C!  (WORD-BUFFER) ;

\ EVALUATE ( addr n -- )  the string as the input source
: EVALUATE
  IN @ >R TIB @ >R (SOURCE-ID) @ >R (SOURCE-LENGTH) @ >R
  (SOURCE-LENGTH) ! TIB ! 0 IN ! -1 (SOURCE-ID) !  INTERPRET
  R> (SOURCE-LENGTH) ! R> (SOURCE-ID) ! R> TIB ! R> IN ! ;

\ REFILL ( -- f )  the next line of the terminal or of the file; a string has none
: REFILL
  (SOURCE-ID) @ DUP 0= IF DROP QUERY TRUE ;S THEN
  1+ 0= IF FALSE ;S THEN
  SOURCE-LINE DUP 0< IF DROP (REPORT) THEN  IF TIB @ (SOURCE-ID) ! TRUE ELSE FALSE THEN ;

\ SAVE-INPUT ( -- x1 .. x4 4 ) and RESTORE-INPUT ( x1 .. x4 4 -- f ): the
\ place in the input source; restoring fails (true) for another source
\ (a file's next line is in the same buffer: only its place is kept)
: SAVE-INPUT  IN @ TIB @ (SOURCE-ID) @ (SOURCE-LENGTH) @ 4 ;
: RESTORE-INPUT
  4 = 0= IF TRUE ;S THEN
  (SOURCE-LENGTH) @ = SWAP (SOURCE-ID) @ = AND SWAP TIB @ = AND
  IF IN ! FALSE ELSE DROP TRUE THEN ;

\ (",) ( addr n -- )  the n characters laid down as a counted string
: (",)  255 MIN DUP C, HERE SWAP DUP ALLOT CMOVE ;

\ Two buffers that interpreted strings take in turn, so that the text of
\ one S" is still there after the next.
VARIABLE (BUFFER#)
CREATE (STRING-BUFFERS) 512 ALLOT
\ (TRANSIENT) ( addr n -- addr' n )  the text copied into the next buffer
: (TRANSIENT)
  255 MIN  (BUFFER#) @ 1 XOR DUP (BUFFER#) ! 256 * (STRING-BUFFERS) +
  DUP >R SWAP DUP >R CMOVE  R> R> SWAP ;

\ SLITERAL ( addr n -- )  compiles the string; the definition gives ( -- addr' n )
: SLITERAL  COMPILE (") (",) 0 C, COMPILE COUNT ; IMMEDIATE
\ (STRING) ( addr n -- | addr' n )  compiled or, interpreted, in a buffer
: (STRING)  STATE @ IF [COMPILE] SLITERAL ELSE (TRANSIENT) THEN ;

: S"  ( "ccc<quote>" -- addr n )  34 PARSE (STRING) ; IMMEDIATE
: C"  ( "ccc<quote>" -- c-addr )  34 PARSE COMPILE (") (",) 0 C, ; IMMEDIATE
: ."  ( "ccc<quote>" -- )  34 PARSE STATE @ IF COMPILE (.") (",) ELSE TYPE THEN ; IMMEDIATE
: .(  ( "ccc<paren>" -- )  41 PARSE TYPE ; IMMEDIATE
: (   ( "ccc<paren>" -- )  41 PARSE 2DROP ; IMMEDIATE
: \   ( -- )  SOURCE NIP IN ! ; IMMEDIATE
: CHAR    ( "name" -- c )  PARSE-NAME DROP C@ ;
: [CHAR]  ( "name" -- )  CHAR [COMPILE] LITERAL ; IMMEDIATE

\ ACCEPT ( addr n -- n' )  a line from the terminal, up to n characters
: ACCEPT  >R DUP R EXPECT  R> OVER + OVER BEGIN 2DUP > IF DUP C@ ELSE 0 THEN WHILE 1+ REPEAT
  NIP SWAP - ;
