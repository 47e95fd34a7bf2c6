\ The compiler and the defining words.

\ SMUDGE ( -- )  toggle the newest word's smudge bit
: SMUDGE  LATEST [LAYOUT] HEADER-SMUDGE TOGGLE ;

\ IMMEDIATE ( -- )  toggle the newest word's immediate bit
: IMMEDIATE  LATEST [LAYOUT] HEADER-IMMEDIATE TOGGLE ;

\ (;CODE) ( -- )  the code after it becomes the newest word's routine;
\ the running definition ends here
: (;CODE)  R> LATEST PFA CFA ! ;

\ CREATE ( -- )  a smudged header for the next word, built over it at HERE;
\ its code field names its own parameter field. A header that would not
\ fit is not begun ("Dictionary full", the name at HERE). While the
\ context folds case, the name is laid down in upper case.
: CREATE
  -FIND ?WORD IF DROP NFA ID. 6 MESSAGE THEN
  (FOLDS?) (KEEP-CASE) @ 0= AND IF HERE COUNT (UPPER) THEN
  HERE C@ WIDTH @ MIN 10 + HERE + DICTIONARY? 0= IF (FULL) THEN
  HERE DUP C@ WIDTH @ MIN DUP >R [LAYOUT] HEADER-NEW OR OVER C!       ( nfa )  \ R: n
  DUP R + [LAYOUT] HEADER-MARK TOGGLE  R> 1+ ALLOT
  LATEST , CURRENT @ !
  HERE CELL+ , ;

\ : ( -- )  a colon definition; the words of the current vocabulary are
\ searched first while it is compiled
: :  !CSP CURRENT @ CONTEXT ! CREATE ] ;CODE docol

\ ; ( -- )
: ;  ?CSP COMPILE ;S SMUDGE [COMPILE] [ ; IMMEDIATE

\ ;CODE ( -- )  end a defining word whose routine follows in machine code
: ;CODE  ?CSP COMPILE (;CODE) [COMPILE] [ ; IMMEDIATE

\ CONSTANT ( n -- )
: CONSTANT  CREATE SMUDGE , ;CODE docon

\ VARIABLE ( n -- )  one cell holding n
: VARIABLE  CONSTANT ;CODE dovar

\ USER ( n -- )  a user variable at offset n
: USER  CONSTANT ;CODE douser

\ <BUILDS ( -- )  a finished header with one cell, for DOES>
: <BUILDS  0 CONSTANT ;

\ DOES> ( -- )  the code after it is the run time of the newest word
: DOES>  R> LATEST PFA ! ;CODE dodoes

\ [COMPILE] ( -- )  compile the next word even when it is immediate
: [COMPILE]  -FIND 0= 0 ?ERROR DROP CFA , ; IMMEDIATE
