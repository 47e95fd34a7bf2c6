\ The Intel HEX writer: the device image back into the open file, the
\ records gathered into writes of up to 4 KB.

HEX  \ numbers from here on are hexadecimal

KERNEL32: SetEndOfFile

\ CRLF ( -- addr )  the two bytes of a line end
-CREATE CRLF  0D C, 0A C,

\ FAILED ( -- addr )  nonzero when a call of the last WRITE-IMAGE failed: a
\ short or failed write, the seek or the truncation
0 VARIABLE FAILED

\ >FILE ( addr len -- )  write to the file in hFile; a failure is kept in FAILED
: >FILE  hFile @ WRITE IF 1 FAILED ! THEN ;

\ The records are assembled in HEX-OUT and go to the file with one write each
\ time it fills: a write call per record (some 3000 for a full image) would
\ cost more than the whole parse.

\ HEX-OUT ( -- addr )  the records not yet written, #HEX-OUT characters
-CREATE HEX-OUT  1000 ALLOT
0 VARIABLE #HEX-OUT

\ FLUSH-OUT ( -- )  write out what HEX-OUT holds
: FLUSH-OUT  #HEX-OUT @ IF HEX-OUT #HEX-OUT @ >FILE  #HEX-OUT 0! THEN ;

\ ROOM ( -- )  write out HEX-OUT once the longest record (2D) might not fit
: ROOM  #HEX-OUT @ 1000 2D - > IF FLUSH-OUT THEN ;

\ +HEX-OUT ( addr len -- )  append len characters to HEX-OUT
: +HEX-OUT  DUP >R  HEX-OUT #HEX-OUT @ +  SWAP CMOVE  R> #HEX-OUT +!  ROOM ;

\ PAIRS ( -- addr )  the two hexadecimal digits of each byte value, in order
-CREATE PAIRS  200 ALLOT
: PAIRS!  100 0 DO  I >H W@  PAIRS I DUP + + W!  LOOP ;
PAIRS!

\ REC ( -- addr )  where the next record goes, in HEX-OUT
: REC  HEX-OUT #HEX-OUT @ + ;

\ A record is laid down at REC with the place of its next character on the
\ stack: no cell to fetch and store again for each of its 45 characters.

\ +PAIR ( p b -- p' )  the two digits of the byte b at p; p' after them
: +PAIR  DUP + PAIRS + W@ OVER W! 2+ ;

\ +BYTE ( p b -- p' )  +PAIR, b added to the record's sum
: +BYTE  DUP CRC +! +PAIR ;

\ (HEX>) ( address buffer count -- )  one data record of the count bytes at
\ buffer, at the low 16 bits of address
: (HEX>)
  CRC 0!  >R  SWAP FFFF AND  REC 3A OVER C! 1+         ( buffer address p )
  R +BYTE  OVER 100 / +BYTE  SWAP FF AND +BYTE  0 +PAIR \ count, address, type 00
  SWAP R> OVER + SWAP DO I C@ +BYTE LOOP                ( p )
  CRC @ MINUS FF AND +PAIR  CRLF W@ OVER W! 2+
  REC - #HEX-OUT +!  ROOM ;

\ HEX-RUN ( address buffer n -- )  the n bytes at buffer as data records of 16
\ bytes at most, at HEX address address on
: HEX-RUN
  BEGIN -DUP WHILE
    >R 2DUP R 10 MIN (HEX>)
    SWAP 10 + SWAP 10 +  R> DUP 10 MIN -
  REPEAT 2DROP ;

\ TRIM ( buffer len lo span -- n )  the bytes up to and including the last
\ 16-bit word w of the buffer with w - lo, unsigned, not below span: the
\ words after it, lo to lo + span - 1, are blank and are left out
: TRIM
  >R >R  OVER + 2-                                      ( buffer p  R: span lo )
  BEGIN 2DUP SWAP U< 0= IF DUP W@ R - R> R SWAP >R U< ELSE 0 THEN WHILE 2- REPEAT
  R> R> 2DROP  2+ SWAP - ;

\ HEX> ( address buffer len blank -- )  the len bytes at buffer as data records
\ of 16 bytes at most, at HEX address address on; the words not below blank at
\ the end are left out (only at the end)
: HEX>  >R OVER SWAP R>  10000 OVER - 0 MAX  TRIM HEX-RUN ;

\ EE-BLANKS ( -- )  the EEPROM words the file did not give, 3FFF, become FF 00,
\ an erased EEPROM byte; the high bytes the file gave stay as they were
: EE-BLANKS  EEPROM 200 + EEPROM DO I W@ 3FFF = IF 0FF I W! THEN 2 +LOOP ;

\ IDCFG> ( address -- )  the ID and configuration locations from HEX address
\ address on, each area a run of its own: user ID (8 bytes), the 6 bytes
\ after it, the configuration words (4) and, in the 1840 layout, the 0E bytes
\ up to offset 20. A run of blank words writes nothing.
: IDCFG>
  DUP UID 8 3FFF HEX>  DUP 8 + IDCFG 8 + 6 3FFF HEX>  DUP 0E + CONFIG 4 3FFF HEX>
  1840? @ IF 12 + IDCFG 12 + 0E 3FFF HEX> ELSE DROP THEN ;

\ WRITE-IMAGE ( -- )  the whole image into the file in hFile from its start,
\ in the layout of 1840?, ending with the end-of-file record and no line end;
\ the file is cut off there. The EEPROM words the file did not give become
\ FF 00; trailing ones of FF 00 are left out. FAILED tells whether every
\ call worked. The digits are hexadecimal whatever BASE holds.
: WRITE-IMAGE
  BASE @ >R HEX  FAILED 0!  #HEX-OUT 0!
  0 0 hFile @ 0 SEEK IF 1 FAILED ! ELSE 2DROP THEN
  EE-BLANKS
  0 ROM 4000 3FFF HEX>
  1840? @ IF
    " :020000040001F9" COUNT +HEX-OUT  CRLF 2 +HEX-OUT  0 IDCFG>  E000
  ELSE 4000 IDCFG>  4200 THEN
  EEPROM DUP 200 0FF 1 TRIM HEX-RUN
  " :00000001FF" COUNT +HEX-OUT  FLUSH-OUT
  hFile @ SetEndOfFile 0= IF 1 FAILED ! THEN
  R> BASE ! ;

DECIMAL
