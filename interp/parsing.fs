\ Parsing the input line, number input, and the words that take text.

\ WORD ( c -- )  the next word delimited by c, as a counted string at HERE
\ followed by a blank; the end of the line gives the one character 0.
: WORD
  (SOURCE-ID) @ 1+ 0= IF (STRING-WORD) ;S THEN
  TIB @ IN @ + SWAP ENCLOSE                 ( addr n1 n2 n3 )
  IN +!  OVER - >R  R HERE C!  +  HERE 1+ R> CMOVE
  BL HERE COUNT + C! ;

\ (NUMBER) ( d1 addr1 -- d2 addr2 )  digits from addr1 + 1 into d1, modulo 2^64
: (NUMBER)
  BEGIN 1+ DUP >R C@ BASE @ DIGIT WHILE
    SWAP BASE @ U* DROP ROT BASE @ U* D+
    DPL @ 1+ IF 1 DPL +! THEN
    R>
  REPEAT R> ;

\ NUMBER ( addr -- d )  a leading minus sign; points anywhere, DPL counting
\ the digits after the last one; anything else is error 0.
: NUMBER
  0 0 ROT DUP 1+ C@ 45 = DUP >R + -1
  BEGIN DPL ! (NUMBER) DUP C@ BL - WHILE
    DUP C@ 46 - 0 ?ERROR 0
  REPEAT
  DROP R> IF DMINUS THEN ;

\ -FIND ( -- pfa b 1 ) or ( -- 0 )  the next word looked for in the context
\ vocabulary, then in the current (see (SEARCH))
: -FIND  BL WORD HERE (SEARCH) ;

\ ' ( -- pfa )  compiled as a literal when compiling
: '  -FIND 0= 0 ?ERROR DROP [COMPILE] LITERAL ; IMMEDIATE

\ C" ( -- c )  the first character of the next word
: C"  BL WORD HERE 1+ C@ [COMPILE] LITERAL ; IMMEDIATE

\ ", ( addr -- )  the counted string at addr into the dictionary
: ",  DUP C@ 1+ HERE SWAP DUP ALLOT CMOVE ;

\ (") ( -- addr )  the inline string; continue after its 0 byte
: (")  R DUP C@ 2+ R> + >R ;

\ (.") ( -- )  type the inline string; continue after it
: (.")  R COUNT DUP 1+ R> + >R TYPE ;

\ ." ( -- )  text up to the next "
: ."
  34 STATE @ IF COMPILE (.") WORD HERE C@ 1+ ALLOT
  ELSE WORD HERE COUNT TYPE THEN ; IMMEDIATE

\ " ( -- addr )  a counted string with a 0 byte after it. Interpreted, the
\ text is copied from HERE to PAD from its last byte down, so that a text
\ long enough to overlap its own copy still arrives whole.
: "
  34 STATE @ IF COMPILE (") WORD HERE C@ 1+ ALLOT 0 C,
  ELSE
    WORD HERE C@ 1+
    BEGIN 1- DUP HERE + C@ OVER PAD + C! DUP 0= UNTIL DROP
    0 PAD COUNT + C! PAD
  THEN ; IMMEDIATE

\ \ ( -- )  the rest of the line is a comment
: \  1 WORD ; IMMEDIATE

\ ( ( -- )  a comment up to ) on the same line
: (  41 WORD ; IMMEDIATE
