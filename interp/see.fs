\ SEE: a word shown as the source that makes it.
\
\ The output flows in lines of at most 79 characters: OUT counts the
\ column, as VLIST uses it, and a piece that would pass column 79 starts a
\ new line, two blanks in. Numbers are in BASE.

\ (SEE-ROOM) ( n -- )  a blank before the next n characters, or a new line
\ when they would not fit on this one
: (SEE-ROOM)
  OUT @ IF
    OUT @ + 79 < IF SPACE ELSE CR 0 OUT ! 2 SPACES THEN
  ELSE DROP THEN ;

\ (SEE-LINE) ( -- )  what follows on a line of its own
: (SEE-LINE)  OUT @ IF CR 0 OUT ! THEN ;

\ (SEE-TYPE) ( addr n -- )  one piece of the output
: (SEE-TYPE)  DUP (SEE-ROOM) TYPE ;

\ (SEE-SAY) ( addr -- )  the counted text at addr as one piece
: (SEE-SAY)  COUNT (SEE-TYPE) ;

\ (SEE-DIGITS) ( n -- addr len )  n in BASE, signed, below PAD
: (SEE-DIGITS)  S->D SWAP OVER DABS <# #S SIGN #> ;

\ (SEE-NUMBER) ( n -- )
: (SEE-NUMBER)  (SEE-DIGITS) (SEE-TYPE) ;

\ (SEE-FOUND?) ( addr len -- f )  a word of the context vocabulary has that
\ name; the name is counted at HERE for the search
: (SEE-FOUND?)
  DUP HERE C!  HERE 1+ SWAP CMOVE
  HERE CONTEXT @ @ (FIND)  DUP IF SWAP DROP SWAP DROP THEN ;

\ (SEE-LITERAL) ( n -- )  the number of a LIT; [ n ] LITERAL when a word of
\ that name (such as 1) would be compiled in its place
: (SEE-LITERAL)
  (SEE-DIGITS) 2DUP (SEE-FOUND?) IF
    " [" (SEE-SAY) (SEE-TYPE) " ]" (SEE-SAY) " LITERAL" (SEE-SAY)
  ELSE (SEE-TYPE) THEN ;

\ (SEE-STRING) ( dot addr -- )  a compiled string: ." (dot 1) or " (dot 0),
\ a blank, the counted text at addr and the closing "
: (SEE-STRING)
  DUP C@ 3 + ROT DUP >R + (SEE-ROOM)
  R> IF 46 EMIT THEN 34 EMIT SPACE COUNT TYPE 34 EMIT ;

\ (SEE-ODD?) ( c -- f )  a name's character that SEE shows as ^ and a
\ letter: a control character or DEL
: (SEE-ODD?)  [LAYOUT] HEADER-CHARACTER AND DUP BL < SWAP 127 = OR ;

\ (SEE-CHAR) ( c -- )  a name's character, without its end mark
: (SEE-CHAR)  DUP (SEE-ODD?) IF 94 EMIT 64 XOR THEN [LAYOUT] HEADER-CHARACTER AND EMIT ;

\ (SEE-WIDTH) ( nfa -- n )  the columns the name at nfa takes
: (SEE-WIDTH)
  COUNT [LAYOUT] HEADER-LENGTH AND DUP ROT ROT
  -DUP IF OVER + SWAP DO I C@ (SEE-ODD?) + LOOP ELSE DROP THEN ;

\ (SEE-NAME) ( nfa -- )  the name of the word at nfa, as one piece; the null
\ word's is ^@
: (SEE-NAME)
  DUP (SEE-WIDTH) (SEE-ROOM)
  COUNT [LAYOUT] HEADER-LENGTH AND -DUP IF OVER + SWAP DO I C@ (SEE-CHAR) LOOP ELSE DROP THEN ;

\ (SEE-WORD) ( cfa -- )  a cell of threaded code: the word's name, after
\ [COMPILE] for an immediate word; [ n , ] for a cell that is no word's
: (SEE-WORD)
  DUP (SEE-NAMED) -DUP IF
    SWAP DROP  DUP C@ [LAYOUT] HEADER-IMMEDIATE AND IF " [COMPILE]" (SEE-SAY) THEN  (SEE-NAME)
  ELSE
    " [" (SEE-SAY) (SEE-NUMBER) " ," (SEE-SAY) " ]" (SEE-SAY)
  THEN ;

\ (SEE-ROUTINE-ID) ( r -- addr )  the counted name of routine r in
\ (ROUTINE-NAMES); 0 when it has none
: (SEE-ROUTINE-ID)
  (ROUTINE-NAMES)
  BEGIN DUP W@ IF 2DUP W@ = 0= ELSE DROP 0 0 THEN WHILE 2+ COUNT + REPEAT
  SWAP DROP DUP IF 2+ THEN ;

\ (SEE-ROUTINE#) ( addr -- r )  the number of the routine whose instruction
\ lies at addr; -1 when no instruction does
: (SEE-ROUTINE#)
  DUP DICTIONARY? IF
    DUP W@ $0B0F = IF 2+ W@ ELSE DROP -1 THEN
  ELSE DROP -1 THEN ;

\ (SEE-ROUTINE) ( addr -- )  the name of the routine whose instruction lies
\ at addr, or its number
: (SEE-ROUTINE)
  (SEE-ROUTINE#) DUP (SEE-ROUTINE-ID) -DUP IF SWAP DROP (SEE-SAY) ELSE (SEE-NUMBER) THEN ;

\ (SEE-CELLS) ( addr -- )  in brackets, the first eight cells from addr up to
\ the next header or HERE, and ... when more follow
: (SEE-CELLS)
  DUP (SEE-BOUND) OVER - 0 MAX 4 /             ( addr n )
  DUP IF
    " (" (SEE-SAY)
    DUP 8 MIN 0 DO OVER I 4 * + @ (SEE-NUMBER) LOOP
    8 > IF " ..." (SEE-SAY) THEN  " )" (SEE-SAY)
  ELSE DROP THEN DROP ;

\ (SEE-IMMEDIATE) ( pfa -- )  IMMEDIATE after an immediate word
: (SEE-IMMEDIATE)  NFA C@ [LAYOUT] HEADER-IMMEDIATE AND IF " IMMEDIATE" (SEE-SAY) THEN ;

\ (SEE-COLON) ( pfa -- )  : name, its body and ;
: (SEE-COLON)
  " :" (SEE-SAY)  DUP NFA (SEE-NAME)  DUP DUP (SEE-BOUND) (SEE-BODY)  (SEE-IMMEDIATE) ;

\ (SEE-CALLBACK) ( pfa -- )  CALL: name and its body, after the native call
: (SEE-CALLBACK)
  " CALL:" (SEE-SAY)  DUP NFA (SEE-NAME)  DUP 5 + OVER (SEE-BOUND) (SEE-BODY)
  (SEE-IMMEDIATE) ;

\ (SEE-VALUE) ( pfa addr -- )  n CONSTANT name or n USER name: the cell and
\ the defining word (counted at addr)
: (SEE-VALUE)
  >R DUP @ (SEE-NUMBER) R> (SEE-SAY)  DUP NFA (SEE-NAME)  (SEE-IMMEDIATE) ;

\ (SEE-VARIABLE) ( pfa -- )  n VARIABLE name with its value; the bytes after
\ its cell as n ALLOT
: (SEE-VARIABLE)
  DUP (SEE-BOUND) OVER - CELL-                  ( pfa extra )
  DUP 0< IF 0 ELSE OVER @ THEN (SEE-NUMBER)
  " VARIABLE" (SEE-SAY)  OVER NFA (SEE-NAME)
  -DUP IF (SEE-NUMBER) " ALLOT" (SEE-SAY) THEN
  (SEE-IMMEDIATE) ;

\ (SEE-DOES) ( pfa -- )  VOCABULARY name; or the defining word, the name and
\ the cells after the DOES> cell, then DOES> and the code it runs
: (SEE-DOES)
  DUP @ ' FORTH @ = IF " VOCABULARY" (SEE-SAY) NFA (SEE-NAME) ELSE
    DUP @ (SEE-OWNER) -DUP IF (SEE-NAME) ELSE " ?" (SEE-SAY) THEN
    DUP NFA (SEE-NAME)  DUP CELL+ (SEE-CELLS)  DUP (SEE-IMMEDIATE)
    (SEE-LINE) " DOES>" (SEE-SAY)
    @ DUP DICTIONARY? IF DUP (SEE-BOUND) (SEE-BODY) ELSE (SEE-NUMBER) THEN
  THEN ;

\ (SEE-CODE) ( pfa -- )  CODE name and the routine its code field names;
\ CREATE name and its first cells when that is its own parameter field,
\ which holds no instruction
: (SEE-CODE)
  DUP CFA @ (SEE-ROUTINE#) 0< IF
    DUP CFA @ OVER = IF
      " CREATE" (SEE-SAY) DUP NFA (SEE-NAME) DUP (SEE-CELLS)
    ELSE
      DUP NFA (SEE-NAME) " ( code field" (SEE-SAY) DUP CFA @ (SEE-NUMBER) " )" (SEE-SAY)
    THEN
  ELSE
    " CODE" (SEE-SAY) DUP NFA (SEE-NAME)
    " ( routine" (SEE-SAY) DUP CFA @ (SEE-ROUTINE) " )" (SEE-SAY)
  THEN (SEE-IMMEDIATE) ;

\ (SEE-KIND) ( pfa -- )  the word at pfa by the routine its code field names
: (SEE-KIND)
  DUP CFA @
  DUP [LABEL] code:docol = IF DROP (SEE-COLON) ELSE
  DUP [LABEL] code:docon = IF DROP " CONSTANT" (SEE-VALUE) ELSE
  DUP [LABEL] code:dovar = IF DROP (SEE-VARIABLE) ELSE
  DUP [LABEL] code:douser = IF DROP " USER" (SEE-VALUE) ELSE
  DUP [LABEL] code:dodoes = IF DROP (SEE-DOES) ELSE
  DUP [LABEL] code:dokernel32 = IF DROP
    " KERNEL32:" (SEE-SAY) DUP NFA (SEE-NAME) (SEE-IMMEDIATE) ELSE
  DUP [LABEL] code:docallthread = IF DROP (SEE-CALLBACK) ELSE
  DROP (SEE-CODE)
  THEN THEN THEN THEN THEN THEN THEN ;

\ SEE ( -- )  SEE name: the word as the source that makes it. A name not
\ found is the error that ' gives.
: SEE  [COMPILE] '  0 OUT !  (SEE-KIND) CR ;

\ The names of the machine's routines (vm/routines.h), for SEE.
\ (ROUTINE-NAMES) ( -- addr )  for each routine its number (two bytes) and
\ its name (counted); a number 0 ends them
ROUTINE-TABLE (ROUTINE-NAMES)
