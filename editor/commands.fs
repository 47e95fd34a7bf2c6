\ The Open and Save commands of the main window, and the message boxes that
\ tell the user what went wrong: which file, and the operating system's reason.

HEX

KERNEL32: FormatMessageA

\ The text of a message box is built in BOX: a path, a line end and a reason
\ can be longer than a counted string.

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

\ SHOW ( -- )  a message box over the main window with the text in BOX and
\ the default caption
: SHOW  MB_OK 0 BOX hWnd @ MessageBoxA DROP ;

\ NOTE ( addr -- )  a message box with the counted text at addr
: NOTE  BOX! SHOW ;

\ CANNOT ( ior addr -- )  tell that the file in PATH could not be opened or
\ written (the counted text at addr says which) and the system's reason
: CANNOT  BOX! PATH DUP ZLEN +BOX  "  !" COUNT +BOX  +LINE +REASON SHOW ;

\ UNCHOSEN ( -- )  the Open dialog gave no file: nothing when it was
\ cancelled; the reason when the chosen path did not fit its buffer (the
\ dialog leaves the size it needed in the first two bytes) or it failed
: UNCHOSEN
  CommDlgExtendedError -DUP 0= IF ;S THEN
  FNERR_BUFFERTOOSMALL = IF
    " Cannot open the chosen file: its path is too long !" BOX! +LINE
    " It has " COUNT +BOX  PATH W@ 1- +DECIMAL
    "  characters; at most " COUNT +BOX  OPENFILENAME nMaxFile @ 1- +DECIMAL
    "  can be opened." COUNT +BOX
  ELSE " The Open dialog failed !" BOX! THEN
  SHOW ;

\ REFUSED ( -- )  tell that the file is no Tarn-5100 image, and why
: REFUSED  NOT-5100 BOX! +LINE REFUSAL COUNT +BOX SHOW ;

\ MENU-OPEN ( -- )  choose a HEX file, read and check it; a Tarn-5100 image
\ is shown for editing. Whatever comes of it, the editing of an earlier file
\ ends unsaved. A file that cannot be opened for reading and writing and a
\ refused one are named with the reason; an empty file does nothing.
: MENU-OPEN
  0 EDIT-ON/OFF  EDITING? 0!
  0 PATH !  PATH OPENFILENAME lpstrFile !
  OPENFILENAME GetOpenFileNameA 0= IF UNCHOSEN ;S THEN
  (OPEN) -DUP IF " Cannot open " CANNOT ;S THEN        ( flag )
  IF IMPORT 1 EDIT-ON/OFF ;S THEN
  fSize @ IF REFUSED THEN ;

\ MENU-SAVE ( -- )  check the fields and write the image back to its file,
\ which ends editing. A failed save names the file and the reason; the file
\ is as it was, the edits stay and Save can be tried again.
: MENU-SAVE
  EXPORT IF " Incorrect UA or key !" NOTE ;S THEN
  HEX-SAVE -DUP IF " Cannot write " CANNOT ;S THEN
  0 EDIT-ON/OFF ;

DECIMAL
