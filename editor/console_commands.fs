\ Opening and saving an image file by its path, from the console and for the
\ window's commands: Open reads the file whole and closes it at once; Save
\ writes a fresh file beside it that takes its place only once all of it is
\ written, so that a failed save leaves the file as it was. A lock keeps
\ other Tarn processes from changing the file between a read and the save
\ that follows it.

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

\ READ-ONLY? ( -- addr )  1 when the image in PATH was opened for reading
\ only (the system refused to open it for writing): it can be shown and
\ edited, and a save of it is refused by the system, which says why
0 VARIABLE READ-ONLY?

\ LOCKED ( -- addr )  the handle of the lock held on the file in PATH, 0 when
\ none is held: other Tarn processes that change the file wait meanwhile
0 VARIABLE LOCKED

\ UNLOCK ( -- )  let the lock go, if one is held
: UNLOCK  LOCKED @ -DUP IF CLOSE DROP LOCKED 0! THEN ;

\ (LOCK) ( -- ior )  take the lock on the file in PATH, waiting while another
\ process holds it: 0, or the error code (ERROR_SHARING_VIOLATION: it was
\ still held at the end of the wait)
: (LOCK)  UNLOCK  PATH 1- LOCK -DUP IF ;S THEN  LOCKED ! 0 ;

\ The stamp of a file is its size and a hash of its bytes, four cells: what
\ was read is kept, to tell at a save whether the file is still that.
10 CONSTANT /STAMP
-CREATE READ-STAMP  /STAMP ALLOT  READ-STAMP /STAMP ERASE  \ what was read
-CREATE DISK-STAMP  /STAMP ALLOT  DISK-STAMP /STAMP ERASE  \ what is there now

\ STAMPED ( handle -- )  the stamp of the open file as READ-STAMP; all
\ zeros when the system cannot tell, which no file's stamp equals
: STAMPED  READ-STAMP STAMP IF READ-STAMP /STAMP ERASE THEN ;

\ UNCHANGED? ( -- f )  1 when the file in PATH holds the bytes that were
\ read from it (or were last saved there); 0 when it holds others or
\ cannot be read
: UNCHANGED?
  PATH 1- OF_READ FILE IF 0 ;S THEN                    ( handle )
  DUP DISK-STAMP STAMP SWAP CLOSE DROP IF 0 ;S THEN
  1 /STAMP 0 DO  DISK-STAMP I + C@  READ-STAMP I + C@ = AND  LOOP ;

\ SAVED-STAMP ( -- )  what a save has just written becomes what was read
: SAVED-STAMP
  PATH 1- OF_READ FILE IF READ-STAMP /STAMP ERASE ;S THEN
  DUP STAMPED CLOSE DROP ;

\ (READ) ( mode -- flag 0 | err )  open the file in PATH with the mode of
\ FILE, read and parse it whole with HEX-READ, keep its stamp and close it.
\ flag 1: an image to edit, which starts the editing; 0: empty (fSize 0) or
\ refused (REFUSAL). err: the open failed.
: (READ)
  PATH 1- SWAP FILE -DUP IF ;S THEN                    ( handle )
  DUP >R HEX-READ  R STAMPED  R> CLOSE DROP
  DUP EDITING? !  0 ;

\ (OPEN) ( -- flag 0 | err )  (READ) for reading and writing, so that a file
\ that could not be saved is refused before any editing
: (OPEN)  READ-ONLY? 0!  OF_READWRITE (READ) ;

\ (VIEW) ( -- flag 0 | err )  (OPEN), or, when the system does not let the
\ file be written, (READ) for reading only, and READ-ONLY? is 1
: (VIEW)
  (OPEN) DUP ERROR_ACCESS_DENIED = 0= IF ;S THEN  DROP
  OF_READ (READ) DUP 0= IF 1 READ-ONLY? ! THEN ;

\ (SAVE) ( -- ior )  the image into a fresh file that replaces the one in PATH
\ when every call worked: 0, or the error code of the failed step, and then
\ the file is as it was and no new file is left. What it wrote is the stamp
\ that a later save compares with.
: (SAVE)
  PATH 1- REWRITE -DUP IF ;S THEN  hFile !
  WRITE-IMAGE
  FAILED @ IF
    GetLastError -DUP 0= IF ERROR_WRITE_FAULT THEN  \ when the system gave none
    hFile @ CLOSE DROP                           \ discards the new file
  ELSE hFile @ COMMIT THEN
  hFile 0!
  DUP 0= IF SAVED-STAMP READ-ONLY? 0! THEN ;

\ PATH! ( addr -- ior )  the NUL-terminated name after the count byte at addr
\ (a " string or ARG) into PATH: 0, or ERROR_FILENAME_EXCED_RANGE for a
\ name too long for PATH, which then keeps the name it had
: PATH!
  1+ DUP ZLEN DUP /PATH < 0= IF 2DROP ERROR_FILENAME_EXCED_RANGE ;S THEN
  >R PATH R CMOVE  0 PATH R> + C!  0 ;   \ kept: the read goes over PAD

\ (HEX-OPEN) ( addr -- flag 0 | err )  HEX-OPEN, telling why a file could
\ not be opened: err is the system's code, ERROR_SHARING_VIOLATION when
\ another process kept the file's lock, ERROR_FILENAME_EXCED_RANGE for a
\ name too long for PATH. An image to edit keeps the lock until its save.
: (HEX-OPEN)
  EDITING? 0!  UNLOCK
  PATH! -DUP IF ;S THEN
  ROM 0= IF BUFFERS THEN
  (LOCK) -DUP IF ;S THEN
  (OPEN) -DUP IF UNLOCK ;S THEN
  DUP 0= IF UNLOCK THEN  0 ;

\ HEX-OPEN ( addr -- flag )  open the HEX file whose NUL-terminated name
\ follows the count byte at addr (a " string or ARG), read it whole and parse
\ it. 1: a device image, for HEX-SAVE to write back; 0: the name is too long
\ for PATH, or the file could not be opened for reading and writing (or was
\ locked by another process all the time it was waited for), was empty or
\ was refused (.REFUSAL tells why). It allots the buffers the first time.
\ From the read until HEX-SAVE has written the image back, the file is
\ locked against other Tarn processes that would change it.
: HEX-OPEN  (HEX-OPEN) IF 0 THEN ;

\ HEX-VIEW ( addr -- flag 0 | err )  (HEX-OPEN) for reading only: no lock,
\ no write access needed, nothing to save
: HEX-VIEW
  EDITING? 0!  UNLOCK
  PATH! -DUP IF ;S THEN
  ROM 0= IF BUFFERS THEN
  OF_READ (READ) -DUP IF ;S THEN  EDITING? 0!  0 ;

\ HEX-SAVE ( -- ior )  write the image back to the file HEX-OPEN read: 0 when
\ the file now holds it, which ends the editing (one save per open) and
\ lets the lock go; else the error code, the file untouched, and the save
\ can be tried again. With no image open: ERROR_INVALID_HANDLE.
: HEX-SAVE
  EDITING? @ 0= IF ERROR_INVALID_HANDLE ;S THEN
  (SAVE) DUP 0= IF EDITING? 0! UNLOCK THEN ;

DECIMAL
