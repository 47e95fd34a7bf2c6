\ Vocabularies, and giving dictionary space back.

\ VOCABULARY ( -- )  an immediate word that makes itself the context
\ vocabulary. Its head cell starts at the dummy header of the current
\ vocabulary, so that searches run on into it.
: VOCABULARY
  <BUILDS [LAYOUT] DUMMY-HEADER , CURRENT @ CELL- ,  HERE VOC-LINK @ , VOC-LINK !
  IMMEDIATE
  DOES> CELL+ CONTEXT ! ;

\ FORTH ( -- )  the root vocabulary
ROOT-VOCABULARY FORTH IMMEDIATE

\ FORGET ( -- )  give back the next word and everything defined after it;
\ FORTH is then both vocabularies
: FORGET
  CURRENT @ CONTEXT @ - 8 ?ERROR
  [COMPILE] ' NFA (FORGET)  [COMPILE] FORTH DEFINITIONS ;

\ (FORGET) ( nfa -- )  give back the word at nfa and everything after it
: (FORGET)
  DUP FENCE @ U< 7 ?ERROR
  DP !
  \ Drop the vocabularies made above the new HERE.
  VOC-LINK @ BEGIN DUP HERE U< 0= WHILE @ REPEAT DUP VOC-LINK !
  \ In each vocabulary left, the head cell moves back to the newest word
  \ below HERE, stopping at a dummy header.
  BEGIN
    DUP CELL-                                  ( link head )
    BEGIN
      DUP @ DUP HERE U< 0= SWAP @ [LAYOUT] DUMMY-HEADER = 0= AND
    WHILE
      DUP @ PFA LFA @ OVER !
    REPEAT
    DROP @ -DUP 0=
  UNTIL
  \ A resource block above HERE is gone too.
  HERE [LAYOUT] RESOURCE-ADDRESS +ORIGIN @ U< IF
    [LAYOUT] NO-RESOURCE [LAYOUT] RESOURCE-ADDRESS +ORIGIN !  0 [LAYOUT] RESOURCE-LENGTH +ORIGIN !
  THEN ;
