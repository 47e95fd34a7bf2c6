\ A vocabulary whose searches fold case: while it is the context, a name is
\ looked for in upper case and a new name is laid down in upper case, and
\ numbers are converted by the word in (NUMBER-HOOK). The kernel has none;
\ a vocabulary built on it names itself in (FOLDING).

0 VARIABLE (FOLDING)      \ the head cell of the case-folding vocabulary, 0 none
0 VARIABLE (NUMBER-HOOK)  \ ( addr -- d ) its number conversion, 0 NUMBER's

\ (FOLDS?) ( -- f )  1 while the context vocabulary folds case
: (FOLDS?)  CONTEXT @ (FOLDING) @ = ;

\ (UPPER) ( addr n -- )  the n characters at addr in upper case
: (UPPER)
  OVER + SWAP
  BEGIN 2DUP > WHILE
    DUP C@ DUP 97 < OVER 122 > OR IF DROP ELSE 32 - OVER C! THEN 1+
  REPEAT DROP DROP ;

\ (KEY) ( addr -- addr' )  the counted string that a search looks for: addr
\ itself, or its upper-case copy while the context folds case (the count
\ and the 31 characters that a header can hold)
: (KEY)
  (FOLDS?) IF [LAYOUT] FOLDED-NAME DUP >R 32 CMOVE  R 1+ 31 (UPPER)  R> THEN ;

\ (SEARCH) ( addr -- pfa b 1 | 0 )  the counted string at addr looked for in
\ the context vocabulary, then in the current (not when its chain starts
\ where the context's did: that chain was searched already)
: (SEARCH)
  (KEY) >R  R CONTEXT @ @ (FIND) -DUP 0= IF
    LATEST CONTEXT @ @ - IF R LATEST (FIND) ELSE 0 THEN
  THEN R> DROP ;

\ (CONVERT) ( addr -- d )  the number at addr, as INTERPRET reads it
: (CONVERT)  (FOLDS?) IF (NUMBER-HOOK) @ -DUP IF EXECUTE ;S THEN THEN NUMBER ;
