\ Texts for the user, built in BOX: what the window's message boxes show and
\ what tarn-keys writes to standard error, said the same way.

HEX

KERNEL32: FormatMessageA

\ A text is built in BOX: a path, a line end and a reason can be longer than
\ a counted string.

800 CONSTANT /BOX   \ the bytes of BOX, its NUL included
-CREATE BOX  /BOX ALLOT  0 BOX !
0 VARIABLE #BOX     \ characters in BOX so far
\ LF ( -- addr )  the line end within a message
-CREATE LF  0A C,

\ +BOX ( addr len -- )  append len characters to BOX, as many as fit
: +BOX
  /BOX 1- #BOX @ - MIN 0 MAX
  >R BOX #BOX @ + R CMOVE  R> #BOX +!  0 BOX #BOX @ + C! ;

\ BOX! ( addr -- )  start the text with the counted string at addr
: BOX!  #BOX 0!  COUNT +BOX ;

\ +LINE ( -- )  the next characters go on a new line
: +LINE  LF 1 +BOX ;

\ +DECIMAL ( u -- )  append u in decimal, whatever BASE holds
: +DECIMAL  BASE @ >R DECIMAL 0 <# #S #> +BOX R> BASE ! ;

\ +REASON ( code -- )  append the system's text for the error code, without
\ its line end; "Error" and the number for a code the system has no text for
: +REASON
  >R 0 /BOX #BOX @ - BOX #BOX @ + 0 R 0
  FORMAT_MESSAGE_FROM_SYSTEM FORMAT_MESSAGE_IGNORE_INSERTS OR FormatMessageA   ( n )  \ R: code
  -DUP IF
    BEGIN DUP IF BOX #BOX @ + OVER + 1- C@ 21 < ELSE 0 THEN WHILE 1- REPEAT
    #BOX +!  0 BOX #BOX @ + C!  R> DROP
  ELSE " Error " COUNT +BOX  R> +DECIMAL THEN ;

\ +NAME ( addr -- )  append the NUL-terminated name at addr (at most /PATH
\ characters, as PATH holds)
: +NAME  DUP ZLEN +BOX ;

\ (CANNOT) ( ior addr name -- )  that a file could not be opened or written:
\ the counted text at addr, the NUL-terminated name, " !" and, on the next
\ line, the system's reason for ior
: (CANNOT)  SWAP BOX! +NAME  "  !" COUNT +BOX  +LINE +REASON ;

\ (IN-USE) ( name -- )  that the file of the NUL-terminated name is kept by
\ another program (its lock, or the system's sharing of it), " !", and a
\ new line for what that means
: (IN-USE)  #BOX 0! +NAME  "  is in use by another program !" COUNT +BOX +LINE ;

\ SLASH? ( c -- f )  c ends a folder's name in a path: / or \
: SLASH?  DUP 2F = SWAP 5C = OR ;

\ LAST-SLASH ( name -- n )  where the last / or \ of the NUL-terminated name
\ is, -1 when it has none
: LAST-SLASH
  -1 SWAP 0                                            ( last name i )
  BEGIN 2DUP + C@ WHILE
    2DUP + C@ SLASH? IF ROT DROP DUP ROT ROT THEN  1+
  REPEAT 2DROP ;

\ +FOLDER ( name -- )  append the folder of the NUL-terminated name: what
\ comes before its last / or \ ("/" for the root), "." for a bare name
: +FOLDER
  DUP LAST-SLASH
  DUP 0< IF 2DROP " ." COUNT +BOX ;S THEN
  -DUP 0= IF 1 THEN +BOX ;

\ (UNWRITTEN) ( ior -- )  that the image could not be saved to the file in
\ PATH, and why: the folder that would not take the new file, a file opened
\ for reading only, or the system's reason
: (UNWRITTEN)
  " Cannot write " BOX!  PATH +NAME  "  !" COUNT +BOX  +LINE
  DUP ERROR_CANNOT_MAKE = IF
    DROP " The folder " COUNT +BOX  PATH +FOLDER
    "  does not let a new file be made in it." COUNT +BOX ;S
  THEN
  DUP ERROR_ACCESS_DENIED = READ-ONLY? @ AND IF " The file is read-only: " COUNT +BOX THEN
  +REASON ;

\ INCORRECT ( -- addr )  what the user is told of a UA or key text that fails
\ the check
: INCORRECT  " Incorrect UA or key !" ;

DECIMAL
