\ The file words, over the system's files: a file id is a handle, an ior 0
\ or the system's error code (Windows' numbers, docs/kernel32.md). Lines end
\ at LF, with a CR before it taken off; WRITE-LINE ends a line with LF.

KERNEL32: DeleteFileA         ( name -- f )
KERNEL32: MoveFileA           ( new old -- f )
KERNEL32: GetFileAttributesA  ( name -- attributes )
KERNEL32: FlushFileBuffers    ( handle -- f )
KERNEL32: SetEndOfFile        ( handle -- f )
KERNEL32: GetLastError        ( -- code )

0 CONSTANT R/O  ( -- fam )
1 CONSTANT W/O  ( -- fam )
2 CONSTANT R/W  ( -- fam )
: BIN  ( fam -- fam )  ;

\ (ZNAME) ( addr n k -- addr' )  the name counted, with a 0 byte after it,
\ in buffer k (0 or 1): addr' + 1 is what the system's calls take
CREATE (NAMES) 524 ALLOT
: (ZNAME)  262 * (NAMES) + >R  260 MIN DUP R C!  R 1+ SWAP 2DUP + 0 SWAP C!  CMOVE  R> ;

\ (IOR) ( f -- ior )  a system call's true as 0, its false as its error code
: (IOR)  IF 0 ELSE GetLastError THEN ;
\ (ONE) ( x 0 | err -- x ior )  (TWO) ( d 0 | err -- d ior )  the system
\ words' answers in the standard's form
: (ONE)  ?DUP IF 0 SWAP ELSE 0 THEN ;
: (TWO)  ?DUP IF 0 0 ROT ELSE 0 THEN ;

: OPEN-FILE    ( addr n fam -- fileid ior )  >R 0 (ZNAME) R> FILE (ONE) ;
: CREATE-FILE  ( addr n fam -- fileid ior )  >R 0 (ZNAME) R> 4096 OR FILE (ONE) ;
: CLOSE-FILE   ( fileid -- ior )  CLOSE ;
: READ-FILE    ( addr n fileid -- n' ior )  READ (ONE) ;
: WRITE-FILE   ( addr n fileid -- ior )  WRITE ;
: FILE-SIZE    ( fileid -- ud ior )  SIZE (TWO) ;
: FILE-POSITION  ( fileid -- ud ior )  >R 0 0 R> 1 SEEK (TWO) ;
: REPOSITION-FILE  ( ud fileid -- ior )  0 SEEK ?DUP IF ELSE 2DROP 0 THEN ;
: RESIZE-FILE  ( ud fileid -- ior )
  DUP >R REPOSITION-FILE ?DUP IF R> DROP ELSE R> SetEndOfFile (IOR) THEN ;
: FLUSH-FILE   ( fileid -- ior )  FlushFileBuffers (IOR) ;
: DELETE-FILE  ( addr n -- ior )  0 (ZNAME) 1+ DeleteFileA (IOR) ;
: RENAME-FILE  ( addr1 n1 addr2 n2 -- ior )  1 (ZNAME) 1+ >R 0 (ZNAME) 1+ R> SWAP MoveFileA (IOR) ;
\ FILE-STATUS ( addr n -- attributes ior )  the system's attribute bits
: FILE-STATUS  0 (ZNAME) 1+ GetFileAttributesA DUP -1 = IF GetLastError ELSE 0 THEN ;

\ READ-LINE ( addr n fileid -- n' flag ior )  up to n characters of the
\ next line into the buffer at addr, which holds n + 2; flag false at the
\ end of the file. The file is read ahead and set back to the next line.
VARIABLE (LINE-FILE)
VARIABLE (LINE-AT)
VARIABLE (LINE-MAX)
2VARIABLE (LINE-POS)
\ (LF-AT) ( addr n -- k )  the place of the first LF in the n bytes, or n
: (LF-AT)  DUP >R 0 ?DO DUP I + C@ 10 = IF DROP I UNLOOP R> DROP EXIT THEN LOOP DROP R> ;
\ (LINE-END) ( n k -- n' used )  the line's characters and the bytes it
\ takes of the n read, k the place of the first LF in them
: (LINE-END)
  2DUP > 0= IF DROP (LINE-MAX) @ MIN DUP EXIT THEN
  NIP DUP (LINE-MAX) @ > IF
    DUP (LINE-MAX) @ 1+ = IF
      (LINE-AT) @ (LINE-MAX) @ + C@ 13 = IF DROP (LINE-MAX) @ DUP 2 + EXIT THEN
    THEN
    DROP (LINE-MAX) @ DUP EXIT
  THEN
  DUP 1+ SWAP DUP IF (LINE-AT) @ OVER + 1- C@ 13 = IF 1- THEN THEN SWAP ;
: READ-LINE
  (LINE-FILE) ! (LINE-MAX) ! (LINE-AT) !
  (LINE-FILE) @ FILE-POSITION ?DUP IF NIP NIP 0 FALSE ROT EXIT THEN (LINE-POS) 2!
  (LINE-AT) @ (LINE-MAX) @ 2 + (LINE-FILE) @ READ-FILE ?DUP IF NIP 0 FALSE ROT EXIT THEN
  DUP 0= IF FALSE 0 EXIT THEN
  (LINE-AT) @ OVER (LF-AT) (LINE-END)
  0 (LINE-POS) 2@ D+ (LINE-FILE) @ REPOSITION-FILE ?DUP IF FALSE SWAP EXIT THEN
  TRUE 0 ;

\ WRITE-LINE ( addr n fileid -- ior )  the characters and LF
CREATE (LF) 10 C,
: WRITE-LINE  DUP >R WRITE-FILE ?DUP IF R> DROP EXIT THEN (LF) 1 R> WRITE-FILE ;

\ INCLUDED REQUIRED REQUIRE: every file included is remembered by the name
\ it was given; REQUIRED includes a file only once.
VARIABLE (INCLUDED-LIST)  \ the newest entry: its link, then the name counted
: (INCLUDED?)  ( addr n -- f )
  (INCLUDED-LIST) @
  BEGIN DUP WHILE
    >R 2DUP R> DUP >R CELL+ COUNT COMPARE 0= IF 2DROP R> DROP TRUE EXIT THEN R> @
  REPEAT DROP 2DROP FALSE ;
: (REMEMBER)  ( addr n -- )  HERE (INCLUDED-LIST) @ , (INCLUDED-LIST) ! (",) ;
: INCLUDED  ( addr n -- )  2DUP (REMEMBER) INCLUDED ;
: INCLUDE   ( "name" -- )  PARSE-NAME INCLUDED ;
: REQUIRED  ( addr n -- )  2DUP (INCLUDED?) IF 2DROP ELSE INCLUDED THEN ;
: REQUIRE   ( "name" -- )  PARSE-NAME REQUIRED ;

\ ( ( "ccc<paren>" -- )  a comment up to ), over more lines in a file
: (
  BEGIN
    41 PARSE + SOURCE + U< IF EXIT THEN
    SOURCE-ID DUP 0= SWAP -1 = OR IF EXIT THEN
    REFILL 0=
  UNTIL ; IMMEDIATE
