\ The Open and Save commands of the main window.

HEX

\ PATH ( -- addr )  the path of the open file, for opening it again after a
\ close that failed
-CREATE PATH  104 ALLOT  0 PATH !

\ NOTE ( addr -- )  a message box over the main window with the counted text
\ at addr and the default caption
: NOTE  >R MB_OK 0 R> 1+ hWnd @ MessageBoxA DROP ;

\ (CLOSE) ( -- )  close the open file, if any, without writing it
: (CLOSE)  hFile @ -DUP IF CLOSE DROP hFile 0! THEN ;

\ MENU-OPEN ( -- )  choose a HEX file, read and check it; a Tarn-5100 image
\ is shown and stays open for editing. A file that cannot be opened for
\ reading and writing, cannot be read or is empty does nothing.
: MENU-OPEN
  0 EDIT-ON/OFF  (CLOSE)
  0 HERE !  HERE OPENFILENAME lpstrFile !
  OPENFILENAME GetOpenFileNameA 0= IF ;S THEN
  HERE PATH 104 CMOVE
  HERE 1- OF_READWRITE FILE IF ;S THEN  >R            \ R: handle
  HERE 10000 R READ IF R> CLOSE DROP ;S THEN
  DUP fSize !  0= IF R> CLOSE DROP ;S THEN
  HEX-PARSE 0= IF " It is not xxxx-5100 !" NOTE R> CLOSE DROP ;S THEN
  R> hFile !  IMPORT  1 EDIT-ON/OFF ;

\ MENU-SAVE ( -- )  check the fields, write the image back into the open file
\ and close it, which ends editing. When a write, the truncation or the
\ close fails, the user is told and editing goes on with the file open, so
\ that nothing is lost and Save can be tried again.
: MENU-SAVE
  EXPORT IF " Incorrect UA or key !" NOTE ;S THEN
  WRITE-IMAGE  FAILED @ IF " Cannot write the file !" NOTE ;S THEN
  hFile @ CLOSE IF
    PATH 1- OF_READWRITE FILE IF 0 THEN hFile !
    " Cannot write the file !" NOTE ;S
  THEN
  hFile 0!  0 EDIT-ON/OFF ;

DECIMAL
