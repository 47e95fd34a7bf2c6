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

\ UNESCAPE ( addr1 n1 addr2 -- addr2 n2 )  the string copied to addr2 with
\ every % doubled, for SUBSTITUTE to give back as it is
: UNESCAPE
  DUP >R ROT ROT OVER + SWAP
  ?DO  I C@ 37 = IF 37 OVER C! 1+ THEN  I C@ OVER C! 1+  LOOP
  R> TUCK - ;

\ REPLACES ( addr1 n1 addr2 n2 -- )  the text at addr1 is what %name%
\ stands for in SUBSTITUTE, name the string at addr2; a later REPLACES of
\ the same name takes its place. Each is an entry: the link to the one
\ before, the name counted, the text counted (255 characters at most).
VARIABLE (SUBSTITUTIONS)
: REPLACES  HERE (SUBSTITUTIONS) @ , (SUBSTITUTIONS) !  (",) (",) ;
\ (UP) ( c -- c' )  a lower-case letter in upper case: the system's (UPPER)
\ on the cell where SP@ has put c
: (UP)  SP@ 1 (UPPER) ;
\ (SAME-NAME?) ( addr1 n1 addr2 n2 -- f )  the same name, in any case
: (SAME-NAME?)
  ROT OVER <> IF DROP 2DROP FALSE EXIT THEN
  0 ?DO  OVER I + C@ (UP) OVER I + C@ (UP) <> IF 2DROP FALSE UNLOOP EXIT THEN  LOOP
  2DROP TRUE ;
\ (SUBSTITUTION) ( addr n -- entry | 0 )  the newest entry of that name
: (SUBSTITUTION)
  (SUBSTITUTIONS) @
  BEGIN DUP WHILE
    >R 2DUP R> DUP >R CELL+ COUNT (SAME-NAME?) IF 2DROP R> EXIT THEN R> @
  REPEAT NIP NIP ;

\ SUBSTITUTE ( addr1 n1 addr2 n2 -- addr2 n3 n )  the string copied into
\ the buffer of n2 characters at addr2, each %name% of a name REPLACES
\ gave replaced by its text (once: the texts are not searched again), %%
\ by %, and anything else, an unknown %name% too, as it is; n the number
\ of names replaced, or -1 when the result does not fit. A string that
\ overlaps the buffer is copied aside first (up to 256 characters; a longer
\ one gives -1 and nothing written).
VARIABLE (OUT-AT)
VARIABLE (OUT-END)
VARIABLE (REPLACED)
\ (PUT) ( addr n -- )  the characters after the result so far, if they fit
: (PUT)
  DUP (OUT-AT) @ + (OUT-END) @ > IF 2DROP -1 (REPLACED) ! EXIT THEN
  (OUT-AT) @ SWAP DUP (OUT-AT) +! CMOVE ;
\ (CLOSING) ( addr n -- k )  the place of the % that closes the name at
\ addr (a % at addr itself), or 0 when none does
: (CLOSING)  1 ?DO DUP I + C@ 37 = IF DROP I UNLOOP EXIT THEN LOOP DROP 0 ;
\ (OVERLAP?) ( addr1 n1 addr2 n2 -- f )  the two ranges share a byte
: (OVERLAP?)  OVER + >R  ROT ROT OVER + ROT >  SWAP R> < AND ;
CREATE (ASIDE) 256 ALLOT
: SUBSTITUTE
  2OVER 2OVER (OVERLAP?) IF
    2 PICK 256 > IF 2SWAP 2DROP DROP 0 -1 EXIT THEN
    2SWAP TUCK (ASIDE) SWAP CMOVE (ASIDE) SWAP 2SWAP
  THEN
  OVER + (OUT-END) !  DUP (OUT-AT) ! >R  0 (REPLACED) !
  BEGIN DUP WHILE
    OVER C@ 37 <> IF OVER 1 (PUT) 1 ELSE
    DUP 1 > IF OVER 1+ C@ 37 = ELSE FALSE THEN IF OVER 1 (PUT) 2 ELSE
    2DUP (CLOSING) ?DUP 0= IF 2DUP (PUT) DUP ELSE
      >R OVER 1+ R 1- (SUBSTITUTION) ?DUP IF
        CELL+ COUNT + COUNT (PUT)  (REPLACED) @ 0< 0= IF 1 (REPLACED) +! THEN
      ELSE OVER R 1+ (PUT) THEN
      R> 1+
    THEN THEN THEN
    /STRING
  REPEAT 2DROP
  R> (OUT-AT) @ OVER - (REPLACED) @ ;
