\ Bytes as pairs of upper-case hexadecimal digits, and the check of a field's
\ text: the conversions between the key table and UA and their texts that
\ need no window. They run with BASE 16.

HEX  \ numbers from here on are hexadecimal

\ >H ( n -- addr )  the two digits of the low byte of n at PAD-2 and PAD-1,
\ high digit first; the cell at PAD is cleared, so addr is a NUL-terminated text
: >H  0 <# # # #> DROP  0 PAD ! ;

\ H> ( c -- n )  value 0-F of the digit c; a non-digit gives 0 (its value
\ never matters: such a text is refused before anything is saved)
: H>  10 DIGIT 0= IF 0 THEN ;

\ HH> ( addr -- n )  the byte written as two digits at addr
: HH>  DUP C@ H> 10 * SWAP 1+ C@ H> + ;

\ FELL ( -- addr )  where FALL last found its text invalid: the position of
\ the character, from 1; 0 when it found no such character (the count of
\ digits then tells what is wrong)
0 VARIABLE FELL
\ SPLIT? ( -- addr )  1 when that character is a space inside a byte, 0 when
\ it is no digit
0 VARIABLE SPLIT?

\ FELL! ( split addr -- )  FALL stopped at the character at addr
: FELL!  HERE - 1+ FELL !  SPLIT? ! ;

\ FALL ( len -- count )  compact the len characters at HERE in place, keeping
\ the digits; a space may stand only between whole bytes. count is the
\ number of digits kept, 0 for an invalid text; a zero cell follows them.
\ FELL and SPLIT? tell where and why an invalid character stopped it.
: FALL
  FELL 0!  0 SWAP -DUP IF
    HERE + HERE DO                              ( count )
      I C@ DUP BL = IF
        DROP DUP 1 AND IF DROP 0  1 I FELL!  LEAVE THEN     \ a space inside a byte
      ELSE DUP 10 DIGIT IF
        DROP OVER HERE + C! 1+
      ELSE 2DROP 0  0 I FELL!  LEAVE THEN THEN
    LOOP
  THEN
  0 OVER HERE + ! ;

\ Each word parsed from a line lands at HERE: the bytes are allotted before
\ they are filled.

\ HKEY ( -- addr )  where one key text is built: 40 digits and a NUL
-CREATE HKEY  41 ALLOT  HKEY 41 ERASE
\ ZKEY ( -- addr )  the text of a switched-off slot: 40 zeros and a NUL
-CREATE ZKEY  41 ALLOT  ZKEY 40 30 FILL  0 ZKEY 40 + C!

\ The key table and the UA as texts, for the window's fields and for
\ tarn-keys alike.

\ SLOT-KEY ( s -- addr )  the key of slot s in ROM: key byte j at addr + 2j,
\ the low byte of a RETLW word
: SLOT-KEY  40 * ROM 400 + + ;

\ >KEY-TEXT ( s -- acc )  the key of slot s as its text in HKEY. Pair p of
\ the text shows key byte p XOR 3, so that each group of eight digits reads
\ as the little-endian cell of its four bytes. acc is the OR of the 32
\ bytes: 0 for a switched-off slot.
: >KEY-TEXT
  0 SWAP SLOT-KEY                                      ( acc addr )
  40 0 DO  DUP I + C@  DUP >H HKEY I 6 XOR + 2 CMOVE  ROT OR SWAP  2 +LOOP
  DROP ;

\ KEY-TEXT> ( addr s -- )  the 40 digits of a key text at addr into the key
\ of slot s; the high bytes of its RETLW words stay as they are
: KEY-TEXT>
  SLOT-KEY 40 0 DO  OVER I + HH>  OVER I 6 XOR + C!  2 +LOOP  2DROP ;

\ UA ( -- addr )  the unit address, EEPROM bytes 0A-0D: byte k at addr + 2k
: UA  EEPROM 14 + ;

\ >UA-TEXT ( addr -- )  the UA as its text at addr: the two digits of each
\ byte in order, then a NUL
: >UA-TEXT  4 0 DO  UA I 2 * + C@ >H @  OVER I 2 * + !  LOOP  DROP ;

\ UA-TEXT> ( addr -- )  the eight digits of a UA text at addr into the UA
: UA-TEXT>  4 0 DO  DUP I 2 * + HH>  UA I 2 * + C!  LOOP  DROP ;

DECIMAL
