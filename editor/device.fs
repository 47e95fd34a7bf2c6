\ The device image: buffers that mirror the memories of the device's
\ microcontroller, the layout flag, and the cells of the HEX reader.
\ A word is 16 bits, low byte first; a program word w lies at byte 2w.

HEX  \ numbers from here on are hexadecimal

\ ROM ( -- addr )  program memory, 2000 words (4000 bytes); set by BUFFERS
0 CONSTANT ROM
\ EEPROM ( -- addr )  data EEPROM, 100 words, EEPROM byte i in buffer byte 2i
\ and the high byte the file gave for it in 2i+1; always ROM + 4000
0 CONSTANT EEPROM

\ BUFFERS ( -- )  allot the ROM and EEPROM buffers at HERE; run once per start
\ (the start word and the headless commands share it)
: BUFFERS  HERE ' ROM !  HERE 4000 + ' EEPROM !  4200 ALLOT ;

\ IDCFG ( -- addr )  the ID and configuration locations, 20 bytes: region
\ offsets 0-1F of the upper region (1840 layout) or 4000-4011 (classic), so
\ that every byte a file gives there is kept and written back
-CREATE IDCFG  20 ALLOT
\ UID ( -- addr )  the four user ID words, 8 bytes at the start of IDCFG
IDCFG CONSTANT UID
\ CONFIG ( -- addr )  configuration word 1 (bytes 0-1) and word 2 (bytes 2-3),
\ IDCFG + 0E; classic offset 4010 is word 2
IDCFG 0E + CONSTANT CONFIG
\ 1840? ( -- addr )  layout: 1 the 1840 layout, 0 the classic layout
0 VARIABLE 1840?

\ The places the editor works on. Key table: program words 200-3FF, 16 slots
\ of 32 RETLW words, key byte j of slot s at ROM byte 400 + 40s + 2j.
\ Unit address: EEPROM bytes 0A-0D (buffer bytes 14, 16, 18, 1A).
\ Signature: EEPROM bytes 1E and 1F hold 22 and 72, buffer bytes 3C-3F.

\ The reader's state, one cell each.
0 VARIABLE STAT    \ parse state 0-B: which character of a record comes next
0 VARIABLE PTR     \ address of the input byte being examined
0 VARIABLE N       \ data bytes still to come in the record; 0: the checksum
0 VARIABLE ADR     \ region offset of the next data byte
0 VARIABLE BYT     \ the byte being assembled from two digits
0 VARIABLE CRC     \ running sum of a record; the low byte counts (the writer too)
0 VARIABLE HADR?   \ the record's type when it is 2 or 4, else 0
0 VARIABLE HADR    \ value of the latest extended-address record; 0 lower region
0 VARIABLE LAST    \ end-of-file records read so far
0 VARIABLE GOOD    \ 1 until a data byte falls outside every area
0 VARIABLE END     \ address after the last input byte of the piece being parsed
0 VARIABLE LINE    \ line of the input being parsed, from 1; 0 outside the parse

\ The file being read or written.
0 VARIABLE hFile   \ handle of the new file a save is writing; 0 none
0 VARIABLE fSize   \ number of bytes read from it; 0 for an empty file

DECIMAL
