\ Number input and output as the standard has them.

\ Numbers: #decimal $hex %binary, a sign after the prefix, digits of
\ either case, 'c' a character; a point makes a double, as in the system.
CREATE (DIGITS) 40 ALLOT  \ the number's text, without its prefix, in upper case

\ (PREFIX) ( addr n -- addr' n' base )  the radix that a prefix names, or BASE
: (PREFIX)
  DUP IF OVER C@ CASE
      35 OF 1 /STRING 10 ENDOF  36 OF 1 /STRING 16 ENDOF  37 OF 1 /STRING 2 ENDOF
      BASE @ SWAP
    ENDCASE
  ELSE BASE @ THEN ;

\ (CHARACTER?) ( addr n -- f )  'c'
: (CHARACTER?)  3 = IF DUP C@ 39 = SWAP 2+ C@ 39 = AND ELSE DROP FALSE THEN ;

\ (STANDARD-NUMBER) ( addr -- d )  the counted string at addr; error 0 when
\ it is no number
: (STANDARD-NUMBER)
  COUNT 2DUP (CHARACTER?) IF DROP 1+ C@ 0 -1 DPL ! ;S THEN
  (PREFIX) >R  38 MIN                              ( addr n )  \ R: base
  DUP 0= IF 0 ERROR THEN  2DUP S" -" COMPARE 0= IF 0 ERROR THEN
  DUP (DIGITS) C!  (DIGITS) 1+ SWAP 2DUP + BL SWAP C!  CMOVE
  (DIGITS) COUNT (UPPER)
  BASE @ R> BASE !  (DIGITS) ['] NUMBER (CATCH) ?DUP IF DROP DROP BASE ! 0 ERROR THEN
  ROT BASE ! ;
' (STANDARD-NUMBER) (NUMBER-HOOK) !

\ Number output
: SIGN  ( n -- )  0< IF 45 HOLD THEN ;
: HOLDS ( addr n -- )  BEGIN DUP WHILE 1- 2DUP + C@ HOLD REPEAT 2DROP ;
: U.R   ( u width -- )  >R 0 R> D.R ;
