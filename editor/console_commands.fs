\ Open and save from the console, without a window: for scripts that read an
\ image, change it and write it back.

HEX  \ numbers from here on are hexadecimal

\ HEX-OPEN ( addr -- flag )  open the HEX file whose NUL-terminated name
\ follows the count byte at addr (a " string or CMD-LINE), read at most 10000
\ bytes of it to HERE and parse them. 1: a device image, kept open in hFile for
\ HEX-SAVE; 0: the file could not be opened or read, was empty or was refused,
\ and is closed. A file still open from an earlier HEX-OPEN is closed unwritten.
: HEX-OPEN
  hFile @ -DUP IF CLOSE DROP hFile 0! THEN
  2 FILE IF 0 ;S THEN                           ( handle )
  ROM 0= IF BUFFERS THEN
  >R HERE 10000 R READ IF R> CLOSE DROP 0 ;S THEN
  DUP fSize ! 0= IF R> CLOSE DROP 0 ;S THEN
  HEX-PARSE DUP IF R> hFile ! ELSE R> CLOSE DROP THEN ;

\ HEX-SAVE ( -- )  write the image into the file that HEX-OPEN kept open, cut
\ it off after the new content and close it; nothing when no file is open
: HEX-SAVE  hFile @ IF WRITE-IMAGE hFile @ CLOSE DROP hFile 0! THEN ;

DECIMAL
