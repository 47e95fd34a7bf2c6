\ Console input and output.

CODE EKEY       ( -- k )  \ the next key: a character, or a scan code times 256
CODE ?TERMINAL  ( -- f )  \ 1 when a key with a character waits; never waits
CODE EMIT       ( c -- )
CODE TYPE       ( addr n -- )  \ nothing for n <= 0
CODE (TYPED)    ( end p -- end p' f )  \ EXPECT's plain characters at once from a file or pipe

\ KEY ( -- c )  the next key with a nonzero 7-bit character
: KEY  BEGIN EKEY 127 AND -DUP UNTIL ;

\ CR ( -- )  CR LF in one write: the two bytes are the cell stored by SP@
: CR  $0A0D SP@ 2 TYPE DROP ;

\ SPACE ( -- )
: SPACE  BL EMIT ;

\ SPACES ( n -- )  nothing for n <= 0
: SPACES  0 MAX -DUP IF 0 DO SPACE LOOP THEN ;

\ EXPECT ( addr count -- )  one edited line of at most count characters.
\ Backspace is the only editing key; Enter stores a 0 byte; other control
\ characters are dropped; a full line ends at once, with no 0 byte. From a
\ file or a pipe, the characters up to the next one that needs more than
\ storing come in one piece ((TYPED)).
: EXPECT
  OVER + SWAP DUP >R                    ( end p )  \ R: start
  BEGIN
    (TYPED) IF 1 ELSE
    KEY
    DUP 8 = IF
      DROP DUP R = IF 7 EMIT ELSE 1- 8 EMIT SPACE 8 EMIT THEN 0
    ELSE DUP 13 = IF
      DROP 13 EMIT 0 OVER C! 10 EMIT 1
    ELSE DUP BL < IF
      DROP 0
    ELSE
      DUP EMIT OVER C! 1+ 2DUP =
    THEN THEN THEN THEN
  UNTIL
  DROP DROP R> DROP ;

\ QUERY ( -- )  a line into the terminal input buffer. The byte after the
\ buffer is kept 0, so that a full line of 128 characters ends there too.
: QUERY  0 TIB @ C/L + C!  TIB @ C/L EXPECT  0 IN ! ;

\ ?TIB ( -- )  TIB back to the boot table's buffer, at the low end of the
\ return-stack area, when a value stored straight into TIB points neither
\ there nor into the dictionary's region: anywhere else a line may not fit
: ?TIB
  TIB @ DUP [LAYOUT] BOOT-TIB +ORIGIN @ = SWAP DICTIONARY? OR
  0= IF [LAYOUT] BOOT-TIB +ORIGIN @ TIB ! THEN ;
