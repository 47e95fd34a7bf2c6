\ Opening and saving an image file by its path, from the console and for the
\ window's commands: Open reads the file whole and closes it at once; Save
\ writes a fresh file beside it that takes its place only once all of it is
\ written, so that a failed save leaves the file as it was.

HEX  \ numbers from here on are hexadecimal

KERNEL32: GetLastError

\ /PATH ( -- n )  the bytes of PATH: a path of at most 3FF characters and its NUL
400 CONSTANT /PATH

\ PATH ( -- addr )  the path of the image being edited, NUL-terminated; PATH 1-
\ names it as FILE and REWRITE take a name. The Open dialog writes into it.
-CREATE PATH  /PATH ALLOT  0 PATH !

\ EDITING? ( -- addr )  1 while the image read from PATH is being edited and
\ can be saved there; 0 in the no-file state
0 VARIABLE EDITING?

\ ZLEN ( addr -- n )  the characters before the NUL at addr, at most /PATH
: ZLEN  0 BEGIN 2DUP + C@ 0= 0= OVER /PATH < AND WHILE 1+ REPEAT SWAP DROP ;

\ (OPEN) ( -- flag 0 | err )  open the file in PATH for reading and writing
\ (so that a file that could not be saved is refused before any editing),
\ read and parse it whole with HEX-READ and close it. flag 1: an image to
\ edit, which starts the editing; 0: empty (fSize 0) or refused (REFUSAL).
\ err: the open failed.
: (OPEN)
  PATH 1- OF_READWRITE FILE -DUP IF ;S THEN            ( handle )
  DUP >R HEX-READ R> CLOSE DROP
  DUP EDITING? !  0 ;

\ (SAVE) ( -- ior )  the image into a fresh file that replaces the one in PATH
\ when every call worked: 0, or the error code of the failed step, and then
\ the file is as it was and no new file is left
: (SAVE)
  PATH 1- REWRITE -DUP IF ;S THEN  hFile !
  WRITE-IMAGE
  FAILED @ IF
    GetLastError -DUP 0= IF ERROR_WRITE_FAULT THEN  \ when the system gave none
    hFile @ CLOSE DROP                           \ discards the new file
  ELSE hFile @ COMMIT THEN
  hFile 0! ;

\ (HEX-OPEN) ( addr -- flag 0 | err )  HEX-OPEN, telling why a file could
\ not be opened: err is the system's code, ERROR_FILENAME_EXCED_RANGE for a
\ name too long for PATH (which then keeps the name it had)
: (HEX-OPEN)
  EDITING? 0!
  1+ DUP ZLEN DUP /PATH < 0= IF 2DROP ERROR_FILENAME_EXCED_RANGE ;S THEN
  >R PATH R CMOVE  0 PATH R> + C!        \ kept: the read goes over PAD
  ROM 0= IF BUFFERS THEN
  (OPEN) ;

\ HEX-OPEN ( addr -- flag )  open the HEX file whose NUL-terminated name
\ follows the count byte at addr (a " string or ARG), read it whole and parse
\ it. 1: a device image, for HEX-SAVE to write back; 0: the name is too long
\ for PATH, or the file could not be opened for reading and writing, was
\ empty or was refused (.REFUSAL tells why). It allots the buffers the first
\ time.
: HEX-OPEN  (HEX-OPEN) IF 0 THEN ;

\ HEX-SAVE ( -- ior )  write the image back to the file HEX-OPEN read: 0 when
\ the file now holds it, which ends the editing (one save per open); else the
\ error code, the file untouched, and the save can be tried again. With no
\ image open: ERROR_INVALID_HANDLE.
: HEX-SAVE
  EDITING? @ 0= IF ERROR_INVALID_HANDLE ;S THEN
  (SAVE) DUP 0= IF EDITING? 0! THEN ;

DECIMAL
