\ The Intel HEX reader: one pass over the file's bytes, a character at a
\ time, routing every data byte into the device buffers. Strict about
\ characters, lenient about where the input stops after the end-of-file type.
\ Three words end their caller as well as themselves by dropping a return
\ address: what (HEX-PARSE) has on its data stack then is its result, the 0 it
\ pushed first. So (HEX-PARSE) keeps nothing else there between characters
\ and runs no DO loop while they can happen. Every refusal records its reason
\ and line first (editor/refusal.fs).

HEX  \ numbers from here on are hexadecimal

\ BAD-TYPE ( -- addr )  the reason for a record type other than 00, 01, 02, 04
: BAD-TYPE  " record type not allowed" ;
\ BAD-COUNT ( -- addr )  the reason for a record that ends early or runs on
: BAD-COUNT  " wrong number of digits" ;
\ BAD-EXT ( -- addr )  the reason for a type 02 or 04 record whose count is not
\ 02 or whose address is not 0000
: BAD-EXT  " malformed extended address record" ;

\ NOT-DIGIT ( -- )  refuse the character at PTR where a digit belongs; a line
\ end there ends the record early
: NOT-DIGIT
  PTR @ C@  DUP 61 - 6 U< IF DROP " lower-case digit" ELSE
  DUP 0A = SWAP 0D = OR IF BAD-COUNT ELSE " not a digit" THEN THEN  REFUSE ;

\ >DIGIT ( c -- n )  value of the digit c, 0-9 A-F only; any other character
\ is refused and ends (HEX-PARSE) too, which then leaves 0
: >DIGIT  10 DIGIT 0= IF NOT-DIGIT R> DROP THEN ;

\ NO-LINE-END ( -- )  refuse the character at PTR where the line end belongs
: NO-LINE-END
  LAST @ IF " character after the end-of-file record" ELSE
  PTR @ C@ 10 DIGIT IF DROP BAD-COUNT ELSE " no line end after the record" THEN
  THEN REFUSE ;

\ ROUTE ( offset -- addr buffer | 0 )  where the data byte at the region
\ offset goes, and the buffer of its area; 0 outside every area. The
\ comparisons are unsigned: below 0 is far above.
: ROUTE
  HADR @ IF                                    \ upper region
    DUP 20 U< IF IDCFG + IDCFG ;S THEN
    E000 - DUP 200 U< IF EEPROM + EEPROM ;S THEN
  ELSE                                         \ lower region
    DUP 4000 U< IF ROM + ROM ;S THEN
    1840? @ 0= IF
      4000 - DUP 12 U< IF IDCFG + IDCFG ;S THEN
      200 - DUP 200 U< IF EEPROM + EEPROM ;S THEN
    THEN
  THEN
  DROP 0 ;

\ LOAD ( -- )  store the byte in BYT at the region offset in ADR; one outside
\ every area is refused, clears GOOD and ends (HEX-PARSE) too
: LOAD
  ADR @ ROUTE IF BYT @ SWAP C! ;S THEN
  " address outside the device" REFUSE  GOOD 0! R> DROP ;

\ 3FFF-FILL ( addr n -- )  n words of 3FFF, the erased program word, from addr
: 3FFF-FILL
  DUP 1 < IF 2DROP ;S THEN  OVER 3FFF SWAP W!  DUP 1 = IF 2DROP ;S THEN
  OVER 2+ 3FFF SWAP W!  \ then CMOVE four bytes on: it reads each cell
  DUP + 4 - >R  DUP 4 + R> CMOVE ;  \ before it writes the next

\ RETLW? ( -- f )  1 when every word of the key table has the RETLW high
\ byte 34
: RETLW?  1 ROM 800 + ROM 401 + DO I C@ 34 - IF 0= LEAVE THEN 2 +LOOP ;

\ (EXTENDED) ( -- f )  the second byte of a type 2 or 4 record has made HADR
\ its value: 0 or 1 (type 4), 0 or 1000 (type 2) are good; a nonzero quotient
\ selects the 1840 layout. f is 0 for a good value.
: (EXTENDED)
  HADR @ HADR? @ 4 = IF 1 ELSE 1000 THEN /MOD    ( r q )
  DUP IF 1 1840? ! THEN  2 U< 0= OR ;

\ EXTENDED ( type -- f )  a type 2 or 4 record begins: 0 when its count is 2
\ and its address 0000
: EXTENDED  HADR? !  HADR 0!  N @ 2 - ADR @ OR ;

\ A data record that lies whole in the piece is read at once when nothing
\ in it can be refused: FAST-RECORD leaves the reader exactly where the
\ character-by-character parse would be after the checksum, and anything
\ else goes that way from the record's ':' on, with the same verdict.

\ PAIR-VALUE ( c1 c2 -- v )  the byte of the digits c1 c2, or 100 when
\ either is no digit (0-9 A-F, as DIGIT takes them in radix 16)
: PAIR-VALUE
  10 DIGIT 0= IF DROP 100 ;S THEN
  SWAP 10 DIGIT 0= IF DROP 100 ;S THEN  10 * + ;

\ PAIR-VALUES ( -- addr )  the byte that two characters c1 c2 make, for
\ each half word c1 + 100 * c2 from 302F to 4647: every pair of digits lies
\ between, and the ends are no pairs of digits. 100 where either is none.
-CREATE PAIR-VALUES  4647 302F - 1+ DUP + ALLOT
: PAIR-VALUES!
  4648 302F DO  I FF AND  I 100 /  PAIR-VALUE  PAIR-VALUES I 302F - DUP + + W!  LOOP ;
PAIR-VALUES!
\ PAIR-BASE ( -- addr )  where the value of the half word 0 would be
PAIR-VALUES 302F DUP + - CONSTANT PAIR-BASE
\ HEX@ ( addr -- v )  the byte of the two digits at addr, or 100 or more
\ when either is no digit. A half word outside the table is taken as one of
\ its ends, no pair of digits either.
: HEX@  W@ 302F MAX 4647 MIN  DUP + PAIR-BASE + W@ ;
\ HEX# ( addr -- b f )  the byte of the two digits at addr; f is 0 when
\ either is no digit
: HEX#  HEX@ DUP 100 U< ;

\ RECORD ( -- addr )  the data bytes of the record read at once
-CREATE RECORD  100 ALLOT
0 VARIABLE SUM     \ their sum with the count, address, type and checksum

\ FAST-DATA ( n -- f )  the n data bytes and the checksum after the type at
\ PTR + 9 into RECORD and SUM; f is 0 when a digit is bad or the sum is not
\ 0 in its low byte. The values are ORed together and tested once at the
\ end: a bad pair leaves 100 or more (RECORD and SUM are then of no use,
\ and nothing else was changed).
: FAST-DATA
  PTR @ 9 +  0 ROT -DUP IF 0 DO                 ( p or )
    OVER HEX@  DUP SUM +!  DUP RECORD I + C!  OR  SWAP 2+ SWAP
  LOOP THEN
  100 U< 0= IF DROP 0 ;S THEN
  HEX# IF DUP SUM +! BYT !  SUM @ FF AND 0= ELSE DROP 0 THEN ;

\ FAST-PLACE ( n -- addr f )  where the n data bytes from ADR go: f is 0
\ unless the first and the last go to the same area, and so all of them
: FAST-PLACE
  -DUP 0= IF HERE 1 ;S THEN
  ADR @ ROUTE -DUP 0= IF DROP 0 0 ;S THEN            ( n addr buffer )
  ROT 1- ADR @ + ROUTE -DUP 0= IF 2DROP 0 0 ;S THEN  ( addr buffer addr' buffer' )
  ROT = >R DROP R> ;

\ FAST-RECORD ( -- f )  at a record's ':' at PTR: a data record whose
\ checksum ends inside the piece, of good digits, a good sum and every
\ byte in one area, read whole; 1 when it was, 0 (and nothing changed)
\ when the parse goes on a character at a time
: FAST-RECORD
  LAST @ IF 0 ;S THEN
  PTR @ 1+ HEX# 0= IF DROP 0 ;S THEN           ( n )
  DUP DUP + 0A + PTR @ + END @ U< 0= IF DROP 0 ;S THEN
  PTR @ 3 + HEX# >R  PTR @ 5 + HEX# >R  PTR @ 7 + HEX# >R
  R> R> R> AND AND 0= IF 2DROP DROP DROP 0 ;S THEN  ( n hi lo type )
  IF 2DROP DROP 0 ;S THEN
  2DUP + >R  SWAP 100 * + ADR !  R> OVER + SUM !  ( n )
  DUP FAST-DATA 0= IF DROP 0 ;S THEN
  DUP FAST-PLACE 0= IF 2DROP 0 ;S THEN           ( n addr )
  OVER RECORD ROT ROT CMOVE                      ( n )
  DUP ADR +!  DUP DUP + 0A + PTR +!  DROP
  SUM @ CRC !  N 0!  HADR? 0!  0B STAT !  1 ;

\ HEX-START ( -- )  blank buffers and a reader at the start of a file
: HEX-START
  ROM 2000 3FFF-FILL  EEPROM 100 3FFF-FILL  IDCFG 10 3FFF-FILL
  1840? 0!  HADR 0!  STAT 0!  LAST 0!  1 GOOD !  1 LINE !  WHY 0! ;

\ (HEX-PARSE) ( addr len -- flag )  go on with the parse over the len
\ characters at addr, from the state the last piece left; 1 when they
\ passed, 0 when the file is refused (REFUSAL tells why). A file may so come
\ in pieces of any size.
: (HEX-PARSE)
  OVER + END !  PTR !  0
  BEGIN PTR @ END @ U< WHILE
    PTR @ C@ STAT @                             ( 0 c state )
    CASE
      9 OF >DIGIT 10 * BYT !  0A STAT ! ENDOF   \ byte, high digit
      0A OF >DIGIT BYT +!  BYT @ CRC +!         \ byte, low digit
        N @ 0= IF                               \ the checksum
          0B STAT !  CRC @ FF AND IF " bad checksum" REFUSE ;S THEN
        ELSE HADR? @ IF                         \ an extended address
          HADR @ 100 * BYT @ + HADR !
          N @ 1 = IF (EXTENDED) IF
            " extended address value not allowed" REFUSE ;S
          THEN THEN
          -1 N +!  9 STAT !
        ELSE                                    \ a data byte
          LOAD  ADR 1+!
          LAST @ IF " data in the end-of-file record" REFUSE ;S THEN
          -1 N +!  9 STAT !
        THEN THEN
      ENDOF
      0 OF 3A - IF " record does not start with ':'" REFUSE ;S THEN
        FAST-RECORD 0= IF 1 STAT ! THEN ENDOF
      1 OF >DIGIT 10 * N !  2 STAT ! ENDOF      \ count
      2 OF >DIGIT N +!  N @ CRC !  3 STAT ! ENDOF
      3 OF >DIGIT 1000 * ADR !  4 STAT ! ENDOF  \ address
      4 OF >DIGIT 100 * ADR +!  ADR @ 100 / CRC +!  5 STAT ! ENDOF
      5 OF >DIGIT 10 * ADR +!  6 STAT ! ENDOF
      6 OF >DIGIT ADR +!  ADR @ FF AND CRC +!  7 STAT ! ENDOF
      7 OF >DIGIT IF BAD-TYPE REFUSE ;S THEN  8 STAT ! ENDOF   \ type, 0 first
      8 OF >DIGIT DUP CRC +!  HADR? 0!
        CASE
          0 OF ENDOF
          1 OF LAST 1+! ENDOF
          2 OF 2 EXTENDED IF BAD-EXT REFUSE ;S THEN ENDOF
          4 OF 4 EXTENDED IF BAD-EXT REFUSE ;S THEN ENDOF
          DROP BAD-TYPE REFUSE ;S                \ 3, 5-F
        ENDCASE
        9 STAT !
      ENDOF
      0B OF                                     \ line end
        DUP 0A = IF DROP LINE 1+!  LAST @ 0= IF STAT 0! THEN
        ELSE DUP 0D = SWAP 20 = OR 0= IF NO-LINE-END ;S THEN THEN
      ENDOF
      2DROP ;S
    ENDCASE
    PTR 1+!
  REPEAT
  1+ ;

\ HEX-END ( -- flag )  after the last character: 1 when the file was a whole
\ image of the device (end-of-file record, EEPROM signature, key table of
\ RETLW words), else 0 and the reason, which concerns the file as a whole
: HEX-END
  LINE 0!
  LAST @ 1 = GOOD @ AND 0= IF " missing end-of-file record" REFUSE 0 ;S THEN
  EEPROM 3C + @ 00720022 - IF " no device signature" REFUSE 0 ;S THEN
  RETLW? 0= IF " key table not RETLW words" REFUSE 0 ;S THEN
  1 ;

\ HEX-PARSE ( -- flag )  parse the fSize bytes at HERE into the buffers; 1 when
\ the file is a whole image of the device, else 0 (REFUSAL tells why)
: HEX-PARSE  HEX-START  HERE fSize @ (HEX-PARSE) IF HEX-END ELSE 0 THEN ;

DECIMAL
