\ S\" ( "ccc<quote>" -- addr n )  a string with the standard's escapes:
\ \a \b \e \f \l \n \q \r \t \v \z, \m CR LF, \xHH, and \" \\ (a
\ backslash before any other character gives that character).

CREATE (ESCAPED) 256 ALLOT  \ the string so far, counted

\ (ADD) ( c -- )  one more character, up to 255
: (ADD)  (ESCAPED) C@ 255 < IF (ESCAPED) COUNT + C!  1 (ESCAPED) +! ELSE DROP THEN ;
\ (HEX) ( c -- n )  a hexadecimal digit's value, either case
: (HEX)  DUP 58 < IF 48 - ELSE 32 OR 87 - THEN ;

\ (ESCAPE) ( end p -- end p' )  p at the character after a backslash
: (ESCAPE)
  DUP C@ CASE
    97 OF 7 (ADD) ENDOF    98 OF 8 (ADD) ENDOF    101 OF 27 (ADD) ENDOF
    102 OF 12 (ADD) ENDOF  108 OF 10 (ADD) ENDOF  110 OF 10 (ADD) ENDOF
    109 OF 13 (ADD) 10 (ADD) ENDOF                113 OF 34 (ADD) ENDOF
    114 OF 13 (ADD) ENDOF  116 OF 9 (ADD) ENDOF   118 OF 11 (ADD) ENDOF
    122 OF 0 (ADD) ENDOF
    120 OF 1+ DUP C@ (HEX) 16 * OVER 1+ C@ (HEX) + (ADD) 1+ ENDOF
    DUP (ADD)
  ENDCASE 1+ ;

: S\"
  0 (ESCAPED) C!  (REST)
  BEGIN 2DUP > IF DUP C@ 34 - ELSE 0 THEN WHILE
    DUP C@ 92 = IF 1+ (ESCAPE) ELSE DUP C@ (ADD) 1+ THEN
  REPEAT
  2DUP > IF 1+ THEN NIP (IN!)  (ESCAPED) COUNT (STRING) ; IMMEDIATE
