\ Reading a HEX file whole: in pieces through the scratch space at HERE, each
\ parsed before the next is read. The parse takes one character at a time
\ and keeps its state in cells, so a file in pieces parses as one.

HEX  \ numbers from here on are hexadecimal

\ HEX-LIMIT ( -- n )  the largest file HEX-READ takes, 4 MiB; a full image is
\ about 50 KB in records of 16 bytes, 250 KB in records of one byte
400000 CONSTANT HEX-LIMIT
\ CHUNK ( -- addr )  bytes read and parsed at a time; the free space above
\ HERE holds them
10000 VARIABLE CHUNK

\ UNREADABLE ( -- )  refuse the file as one that could not be read; fSize -1
: UNREADABLE  LINE 0!  " read failure" REFUSE  -1 fSize ! ;
\ TOO-LARGE ( -- )  refuse the file as larger than HEX-LIMIT
: TOO-LARGE  LINE 0!  " too large" REFUSE ;

\ FITS? ( handle -- f )  1 when the file is no larger than HEX-LIMIT; else it
\ is refused, and fSize is its size (-1 from 4 GiB on)
: FITS?
  SIZE IF UNREADABLE 0 ;S THEN                          ( lo hi )
  IF DROP -1 ELSE HEX-LIMIT OVER U< 0= IF DROP 1 ;S THEN THEN
  fSize !  TOO-LARGE 0 ;

\ PIECE ( handle -- n )  the next piece of the file read to HERE: its length,
\ 0 at the end of the file, -1 when the read fails
: PIECE  >R HERE CHUNK @ R> READ IF -1 THEN ;

\ HEX-READ ( handle -- flag )  read the open file from its start to its end
\ and parse it: 1 for a device image, else 0. fSize: the bytes read, 0 for
\ an empty file, which is neither parsed nor refused (nothing to say, and the
\ buffers stay as they were). A refused file has a REFUSAL and a nonzero
\ fSize; it is read no further, and one larger than HEX-LIMIT is not read.
: HEX-READ
  WHY 0!  LINE 0!  fSize 0!
  DUP FITS? 0= IF DROP 0 ;S THEN
  >R  0 0 R 0 SEEK IF R> DROP UNREADABLE 0 ;S THEN  2DROP
  BEGIN R PIECE DUP 0 > WHILE                           ( n )
    fSize @ 0= IF HEX-START THEN
    DUP fSize +!  HEX-LIMIT fSize @ U< IF DROP R> DROP TOO-LARGE 0 ;S THEN
    HERE SWAP (HEX-PARSE) 0= IF R> DROP 0 ;S THEN
  REPEAT
  R> DROP  IF UNREADABLE 0 ;S THEN                      \ -1: the read failed
  fSize @ IF HEX-END ELSE 0 THEN ;

DECIMAL
