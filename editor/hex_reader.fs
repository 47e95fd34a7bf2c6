\ The Intel HEX reader: one pass over the file's bytes at HERE, a character
\ at a time, routing every data byte into the device buffers. Strict about
\ characters, lenient about where the input stops after the end-of-file type.
\ Three words end their caller as well as themselves by dropping a return
\ address: what HEX-PARSE has on its data stack then is its result, the 0 it
\ pushed first. So HEX-PARSE keeps nothing else there between characters and
\ runs no DO loop while they can happen.

HEX  \ numbers from here on are hexadecimal

\ >DIGIT ( c -- n )  value of the digit c, 0-9 A-F only; any other character
\ ends HEX-PARSE too, which then leaves 0
: >DIGIT  10 DIGIT 0= IF R> DROP THEN ;

\ (LOAD) ( offset buffer -- )  store the byte in BYT at buffer + offset, and
\ end LOAD too, back to HEX-PARSE
: (LOAD)  + BYT @ SWAP C! R> DROP ;

\ LOAD ( -- )  route the byte in BYT by the region offset in ADR; a byte of a
\ dropped area is stored nowhere; one outside every area clears GOOD and ends
\ HEX-PARSE too. The comparisons are unsigned: below 0 is far above.
: LOAD
  ADR @ HADR @ IF                              \ upper region
    DUP 8 U< IF UID (LOAD) THEN
    DUP 0E U< IF DROP ;S THEN                  \ 8-D dropped
    DUP 0E - DUP 4 U< IF SWAP DROP CONFIG (LOAD) THEN DROP
    DUP 20 U< IF DROP ;S THEN                  \ 12-1F dropped
    E000 - DUP 200 U< IF EEPROM (LOAD) THEN
  ELSE                                         \ lower region
    DUP 4000 U< IF ROM (LOAD) THEN
    1840? @ 0= IF
      4000 -
      DUP 8 U< IF UID (LOAD) THEN
      DUP 0E U< IF DROP ;S THEN                \ 4008-400D dropped
      DUP 0E - DUP 2 U< IF SWAP DROP CONFIG (LOAD) THEN
      4 U< IF DROP ;S THEN                     \ 4010-4011 dropped
      200 - DUP 200 U< IF EEPROM (LOAD) THEN
    THEN
  THEN
  DROP GOOD 0! R> DROP ;

\ 3FFF-FILL ( addr n -- )  n words of 3FFF, the erased program word, from addr
: 3FFF-FILL  -DUP IF 2 * OVER + SWAP DO 3FFF I W! 2 +LOOP ELSE DROP THEN ;

\ RETLW? ( -- f )  1 when every word of the key table has the RETLW high
\ byte 34
: RETLW?  1 ROM 800 + ROM 401 + DO I C@ 34 - IF 0= LEAVE THEN 2 +LOOP ;

\ (EXTENDED) ( -- f )  the second byte of a type 2 or 4 record has made HADR
\ its value: 0 or 1 (type 4), 0 or 1000 (type 2) are good; a nonzero quotient
\ selects the 1840 layout. f is 0 for a good value.
: (EXTENDED)
  HADR @ HADR? @ 4 = IF 1 ELSE 1000 THEN /MOD    ( r q )
  DUP IF 1 1840? ! THEN  2 U< 0= OR ;

\ HEX-PARSE ( -- flag )  parse the fSize bytes at HERE into the buffers; 1 when
\ the file is a whole image of the device (end-of-file record, EEPROM
\ signature, key table of RETLW words), else 0
: HEX-PARSE
  0
  ROM 2000 3FFF-FILL  EEPROM 100 3FFF-FILL  UID 4 3FFF-FILL  CONFIG 2 3FFF-FILL
  1840? 0!  HADR 0!  STAT 0!  LAST 0!  1 GOOD !  HERE PTR !
  BEGIN PTR @ HERE fSize @ + U< WHILE
    PTR @ C@ STAT @                             ( 0 c state )
    CASE
      9 OF >DIGIT 10 * BYT !  0A STAT ! ENDOF   \ byte, high digit
      0A OF >DIGIT BYT +!  BYT @ CRC +!         \ byte, low digit
        N @ 0= IF                               \ the checksum
          0B STAT !  CRC @ FF AND IF ;S THEN
        ELSE HADR? @ IF                         \ an extended address
          HADR @ 100 * BYT @ + HADR !
          N @ 1 = IF (EXTENDED) IF ;S THEN THEN
          -1 N +!  9 STAT !
        ELSE                                    \ a data byte
          LOAD  ADR 1+!  LAST @ IF ;S THEN
          -1 N +!  9 STAT !
        THEN THEN
      ENDOF
      0 OF 3A - IF ;S THEN  1 STAT ! ENDOF      \ ":"
      1 OF >DIGIT 10 * N !  2 STAT ! ENDOF      \ count
      2 OF >DIGIT N +!  N @ CRC !  3 STAT ! ENDOF
      3 OF >DIGIT 1000 * ADR !  4 STAT ! ENDOF  \ address
      4 OF >DIGIT 100 * ADR +!  ADR @ 100 / CRC +!  5 STAT ! ENDOF
      5 OF >DIGIT 10 * ADR +!  6 STAT ! ENDOF
      6 OF >DIGIT ADR +!  ADR @ FF AND CRC +!  7 STAT ! ENDOF
      7 OF >DIGIT IF ;S THEN  8 STAT ! ENDOF    \ type, 0 first
      8 OF >DIGIT DUP CRC +!  HADR? 0!
        CASE
          0 OF ENDOF
          1 OF LAST 1+! ENDOF
          2 OF 2 HADR? !  HADR 0!  N @ 2 - ADR @ OR IF ;S THEN ENDOF
          4 OF 4 HADR? !  HADR 0!  N @ 2 - ADR @ OR IF ;S THEN ENDOF
          DROP ;S                               \ 3, 5-F
        ENDCASE
        9 STAT !
      ENDOF
      0B OF                                     \ line end
        DUP 0A = IF DROP LAST @ 0= IF STAT 0! THEN
        ELSE DUP 0D = SWAP 20 = OR 0= IF ;S THEN THEN
      ENDOF
      2DROP ;S
    ENDCASE
    PTR 1+!
  REPEAT
  DROP  LAST @ 1 =  GOOD @ AND  EEPROM 3C + @ 00720022 = AND  RETLW? AND ;

DECIMAL
