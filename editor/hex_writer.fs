\ The Intel HEX writer: the device image back into the open file, a write
\ call for each record.

HEX  \ numbers from here on are hexadecimal

KERNEL32: SetEndOfFile

\ CRLF ( -- addr )  the two bytes of a line end
-CREATE CRLF  0D C, 0A C,

\ FAILED ( -- addr )  nonzero when a call of the last WRITE-IMAGE failed: a
\ short or failed write, the seek or the truncation
0 VARIABLE FAILED

\ >FILE ( addr len -- )  write to the file in hFile; a failure is kept in FAILED
: >FILE  hFile @ WRITE IF 1 FAILED ! THEN ;

\ A record is assembled above the digits that >H leaves below PAD and goes
\ to the file with one write: a write call per piece (21 for a record of 16
\ bytes) would cost more than the whole parse.

\ REC ( -- addr )  where the record is assembled, at most 2D characters
: REC  PAD 8 + ;
0 VARIABLE #REC    \ characters of the record so far

\ +REC ( addr len -- )  append len characters to the record
: +REC  DUP >R  REC #REC @ +  SWAP CMOVE  R> #REC +! ;

\ +BYTE ( b -- )  add b to the record's sum and append its two digits
: +BYTE  DUP CRC +!  >H 2 +REC ;

\ (HEX>) ( address buffer count -- )  one data record of the count bytes at
\ buffer, at the low 16 bits of address; the count is kept in the cell at HERE
: (HEX>)
  DUP HERE !  CRC 0!  #REC 0!  " :" 1+ 1 +REC  +BYTE
  SWAP FFFF AND DUP FF AND OVER 100 / + CRC +!         ( buffer address )
  0 <# 30 HOLD 30 HOLD # # # # #> +REC                  \ address, type 00
  HERE @ OVER + SWAP DO I C@ +BYTE LOOP
  CRC @ MINUS >H 2 +REC  CRLF 2 +REC
  REC #REC @ >FILE ;

\ HEX> ( address buffer len blank -- )  the len bytes at buffer as data records
\ of 16 bytes at most, at HEX address address on; the words not below blank at
\ the end are left out (only at the end)
: HEX>
  >R OVER + 2-                                          ( address buffer p )
  BEGIN 2DUP SWAP U< 0= IF DUP W@ R U< 0= ELSE 0 THEN WHILE 2- REPEAT
  R> DROP 2+ OVER -                                     ( address buffer n )
  BEGIN -DUP WHILE
    >R 2DUP R 10 MIN (HEX>)
    SWAP 10 + SWAP 10 +  R> DUP 10 MIN -
  REPEAT 2DROP ;

\ WRITE-IMAGE ( -- )  the whole image into the file in hFile from its start,
\ in the layout of 1840?, ending with the end-of-file record and no line end;
\ the file is cut off there. The EEPROM high bytes become 0. FAILED tells
\ whether every call worked. The digits are hexadecimal whatever BASE holds.
: WRITE-IMAGE
  BASE @ >R HEX  FAILED 0!
  0 0 hFile @ 0 SEEK IF 1 FAILED ! ELSE 2DROP THEN
  EEPROM 200 + EEPROM 1+ DO 0 I C! 2 +LOOP
  0 ROM 4000 3FFF HEX>
  1840? @ IF
    " :020000040001F9" COUNT >FILE  CRLF 2 >FILE
    0 UID 8 3FFF HEX>  0E CONFIG 4 3FFF HEX>  E000 EEPROM 200 FF HEX>
  ELSE
    4000 UID 8 3FFF HEX>  400E CONFIG 2 3FFF HEX>  4200 EEPROM 200 FF HEX>
  THEN
  " :00000001FF" COUNT >FILE
  hFile @ SetEndOfFile 0= IF 1 FAILED ! THEN
  R> BASE ! ;

DECIMAL
