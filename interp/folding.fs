\ A vocabulary whose searches fold case: while it is the context, a name is
\ looked for as it is written and then in upper case, a new name is laid
\ down in upper case (but for the system's functions, KERNEL32:, whose
\ names keep their case), and numbers are converted by the word in
\ (NUMBER-HOOK). The kernel has none; a vocabulary built on it names
\ itself in (FOLDING).

0 VARIABLE (FOLDING)      \ the head cell of the case-folding vocabulary, 0 none
0 VARIABLE (NUMBER-HOOK)  \ ( addr -- d ) its number conversion, 0 NUMBER's
0 VARIABLE (KEEP-CASE)    \ nonzero while CREATE lays a name down as it is written

\ (FOLDS?) ( -- f )  1 while the context vocabulary folds case
: (FOLDS?)  CONTEXT @ (FOLDING) @ = ;

\ (UPPER) ( addr n -- )  the n characters at addr in upper case
: (UPPER)
  OVER + SWAP
  BEGIN 2DUP > WHILE
    DUP C@ DUP 97 < OVER 122 > OR IF DROP ELSE 32 - OVER C! THEN 1+
  REPEAT DROP DROP ;

\ (KEY) ( addr -- addr' )  the upper-case copy of the counted string at
\ addr (the count and the 31 characters that a header can hold)
: (KEY)  [LAYOUT] FOLDED-NAME DUP >R 32 CMOVE  R 1+ 31 (UPPER)  R> ;

\ (LOOK) ( addr -- pfa b 1 | 0 )  the counted string at addr looked for in
\ the context vocabulary, then in the current (not when its chain starts
\ where the context's did: that chain was searched already)
: (LOOK)
  >R  R CONTEXT @ @ (FIND) -DUP 0= IF
    LATEST CONTEXT @ @ - IF R LATEST (FIND) ELSE 0 THEN
  THEN R> DROP ;

\ (SEARCH) ( addr -- pfa b 1 | 0 )  (LOOK), and while the context folds
\ case, the upper-case copy looked for when the name as written is not found
: (SEARCH)
  (FOLDS?) IF DUP (LOOK) -DUP IF >R ROT DROP R> ;S THEN (KEY) THEN (LOOK) ;

\ (CONVERT) ( addr -- d )  the number at addr, as INTERPRET reads it
: (CONVERT)  (FOLDS?) IF (NUMBER-HOOK) @ -DUP IF EXECUTE ;S THEN THEN NUMBER ;
