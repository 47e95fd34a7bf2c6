\ The rest of the core words: number conversion by hand, the dictionary's
\ room, the environment's answers.

\ (UD*) ( ud u -- ud' )  modulo 2^64
: (UD*)  SWAP OVER U* DROP >R U* R> + ;

\ >NUMBER ( ud addr n -- ud' addr' n' )  the digits of BASE from addr into
\ ud, up to the first character that is none
: >NUMBER
  BEGIN DUP WHILE
    OVER C@ BASE @ DIGIT 0= IF ;S THEN
    >R 2SWAP BASE @ (UD*) R> 0 D+ 2SWAP 1 /STRING
  REPEAT ;

: UNUSED  ( -- n )  LIMIT HERE - ;

\ COMPARE ( a1 n1 a2 n2 -- -1 | 0 | 1 )  the two strings in the order of
\ their characters' codes, a shorter one before the longer it begins
: COMPARE
  ROT 2DUP - >R MIN                            ( a1 a2 n )  \ R: n2 - n1
  BEGIN DUP WHILE
    >R OVER C@ OVER C@ - -DUP IF R> DROP R> DROP NIP NIP 0< IF -1 ELSE 1 THEN ;S THEN
    1+ SWAP 1+ SWAP R> 1-
  REPEAT DROP DROP DROP
  R> -DUP IF 0< IF 1 ELSE -1 THEN ELSE 0 THEN ;

\ ENVIRONMENT? ( addr n -- false | x true )  the queries this system answers
: (ASKS?) ( addr n addr' n' -- addr n f )  2OVER COMPARE 0= ;
: ENVIRONMENT?
  S" /COUNTED-STRING" (ASKS?) IF 2DROP 255 TRUE ;S THEN
  S" /HOLD" (ASKS?) IF 2DROP 97 TRUE ;S THEN
  S" /PAD" (ASKS?) IF 2DROP 84 TRUE ;S THEN
  S" ADDRESS-UNIT-BITS" (ASKS?) IF 2DROP 8 TRUE ;S THEN
  S" FLOORED" (ASKS?) IF 2DROP FALSE TRUE ;S THEN
  S" MAX-CHAR" (ASKS?) IF 2DROP 255 TRUE ;S THEN
  S" MAX-N" (ASKS?) IF 2DROP 2147483647 TRUE ;S THEN
  S" MAX-U" (ASKS?) IF 2DROP -1 TRUE ;S THEN
  S" MAX-D" (ASKS?) IF 2DROP -1 2147483647 TRUE ;S THEN
  S" MAX-UD" (ASKS?) IF 2DROP -1 -1 TRUE ;S THEN
  S" RETURN-STACK-CELLS" (ASKS?) IF 2DROP 512 TRUE ;S THEN
  S" STACK-CELLS" (ASKS?) IF 2DROP 1024 TRUE ;S THEN
  2DROP FALSE ;
