\ The string words beyond the core's.

' BLANKS (SAME-CODE) BLANK  ( addr n -- )

\ CMOVE ( from to n -- )  byte after byte upwards: a copy onto itself a
\ few bytes higher repeats its first bytes (the system's CMOVE moves whole
\ cells, which is the same for every other overlap)
: CMOVE
  >R 2DUP SWAP - 1 4 WITHIN IF
    R> 0 ?DO OVER I + C@ OVER I + C! LOOP 2DROP
  ELSE R> CMOVE THEN ;

\ SEARCH ( a1 n1 a2 n2 -- a3 n3 f )  the first place of the second string in
\ the first: there, and the rest; else the first string and false
: SEARCH
  2>R 2DUP
  BEGIN DUP R@ < 0= WHILE
    OVER R@ 2R@ COMPARE 0= IF 2SWAP 2DROP 2R> 2DROP TRUE EXIT THEN
    1 /STRING
  REPEAT 2DROP 2R> 2DROP FALSE ;
