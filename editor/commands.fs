\ The Open and Save commands of the main window, the file named on the
\ command line, the question before unsaved edits would be lost, and the
\ message boxes that tell the user what went wrong: which file or field,
\ and why.

HEX

\ SHOW ( -- )  a message box over the main window with the text in BOX and
\ the default caption
: SHOW  MB_OK 0 BOX hWnd @ MessageBoxA DROP ;

\ CANNOT ( ior addr -- )  tell that the file in PATH could not be opened or
\ written (the counted text at addr says which) and the system's reason
: CANNOT  PATH (CANNOT) SHOW ;

\ MOST ( -- n )  the most characters a path to open may have: as many as
\ the Open dialog's buffer takes
: MOST  OPENFILENAME nMaxFile @ 1- ;

\ TOO-LONG ( n -- )  tell that the chosen path of n characters is longer
\ than MOST
: TOO-LONG
  " Cannot open the chosen file: its path is too long !" BOX! +LINE
  " It has " COUNT +BOX  +DECIMAL
  "  characters; at most " COUNT +BOX  MOST +DECIMAL  "  can be opened." COUNT +BOX
  SHOW ;

\ UNCHOSEN ( -- )  the Open dialog gave no file: nothing when it was
\ cancelled; the reason when the chosen path did not fit its buffer (the
\ dialog leaves the size it needed in the first two bytes) or it failed
: UNCHOSEN
  CommDlgExtendedError -DUP 0= IF ;S THEN
  FNERR_BUFFERTOOSMALL = IF PATH W@ 1- TOO-LONG ;S THEN
  " The Open dialog failed !" BOX! SHOW ;

\ REFUSED ( -- )  tell that the file is no Tarn-5100 image: which file, and
\ why, as tarn-keys says it
: REFUSED  NOT-5100 BOX! +LINE  PATH +NAME  " : " COUNT +BOX  REFUSAL COUNT +BOX SHOW ;

\ FIELD ( i -- hwnd n )  field i in the order of the controls (slot 0-F,
\ 10 the UA field): its handle and the digits it needs; its name goes into
\ BOX, "Key 3" with the slot's digit as its check box shows it, or "UA"
: FIELD
  DUP 10 = IF DROP " UA" COUNT +BOX  hUA @ 8 ;S THEN
  " Key " COUNT +BOX  DUP >H 1+ 1 +BOX  hKey @ 40 ;

\ BAD-FIELD ( -- )  tell that the field in BAD fails the check, which one
\ and why; then the focus goes to it with its text selected, to be corrected
: BAD-FIELD
  INCORRECT BOX! +LINE  BAD @ FIELD  " : " COUNT +BOX        ( hwnd n )
  OVER >R 1000 HERE R> GetWindowTextA FALL SWAP +WHY  SHOW   ( hwnd )
  DUP SetFocus DROP  >R -1 0 EM_SETSEL R> SendMessageA DROP ;

\ UNSAVED ( ior -- )  tell why the save failed: the file in use by another
\ program, or what could not be written and why
: UNSAVED
  DUP ERROR_SHARING_VIOLATION = IF
    DROP PATH (IN-USE)  " Nothing was saved; the edits stay. Save again once it is done." COUNT +BOX
    SHOW ;S
  THEN
  (UNWRITTEN) SHOW ;

\ OVERWRITE? ( -- f )  1 when the user chose to save over the change that
\ another program made to the file since it was read; the lock is let go
\ while the question waits for the answer
: OVERWRITE?
  UNLOCK  #BOX 0! PATH +NAME
  "  was changed by another program since it was opened." COUNT +BOX
  BOX ASK-OVER IDYES = ;

\ (LOCKED-SAVE) ( -- ior )  the save with the file locked against other Tarn
\ programs from the check to the commit: 0 saved; -1 the file had changed
\ since it was read and the user chose not to save over it; else the error
\ code. A file that is gone needs no lock: the save makes it anew.
: (LOCKED-SAVE)
  (LOCK)  DUP ERROR_FILE_NOT_FOUND = IF DROP 0 THEN  -DUP IF ;S THEN
  UNCHANGED? 0= IF
    OVERWRITE? 0= IF -1 ;S THEN
    (LOCK)  DUP ERROR_FILE_NOT_FOUND = IF DROP 0 THEN  -DUP IF ;S THEN
  THEN
  (SAVE) UNLOCK ;

\ SAVE-EDITS ( -- f )  check the fields and write the image back to its
\ file; the editing goes on. 1: saved, nothing is left unsaved. 0: a field
\ is invalid, the save failed (the user is told) or the user chose not to
\ save over another program's change; the file is as it was and the edits
\ stay, for Save to be tried again. The fields' compacted texts are no edit
\ of the user's: CHANGED? stays as it was before.
: SAVE-EDITS
  EDITING? @ 0= IF 0 ;S THEN
  CHANGED? @  EXPORT IF CHANGED? ! BAD-FIELD 0 ;S THEN
  (LOCKED-SAVE) -DUP IF
    SWAP CHANGED? !  DUP -1 = IF DROP ELSE UNSAVED THEN 0 ;S
  THEN
  DROP CHANGED? 0!  SAVED-NOW  1 ;

\ MENU-SAVE ( -- )  the Save command
: MENU-SAVE  SAVE-EDITS DROP ;

\ GO-ON? ( -- f )  before a command that ends the editing (Exit, closing the
\ window, Open): 1 when nothing is left unsaved, or the user had the edits
\ saved or chose to discard them; 0 when the user cancelled or the save
\ failed, and then nothing else may happen
: GO-ON?
  EDITING? @ CHANGED? @ AND 0= IF 1 ;S THEN
  " Save the changes to" BOX! +LINE  PATH +NAME  "  ?" COUNT +BOX
  BOX ASK  DUP IDYES = IF DROP SAVE-EDITS ;S THEN
  IDNO = ;

\ OPEN-PATH ( -- )  read and check the file named in PATH; a Tarn-5100 image
\ is shown for editing, also one that can be opened for reading only
\ (READ-ONLY?: a save of it then says why it cannot be written). A file
\ that cannot be opened and a refused one are named with the reason; an
\ empty file does nothing.
: OPEN-PATH
  (VIEW) -DUP IF " Cannot open " CANNOT ;S THEN        ( flag )
  IF IMPORT 1 EDIT-ON/OFF  CHANGED? 0!  SAVED-AT 10 ERASE ;S THEN
  fSize @ IF REFUSED THEN ;

\ FOLDER ( -- addr )  where the Open dialog starts: the folder of the image
\ that is open, NUL-terminated
-CREATE FOLDER  /PATH ALLOT  0 FOLDER !

\ START-FOLDER ( -- )  the Open dialog starts in the folder of the image that
\ is open; with none, where the system starts it (the user's documents)
: START-FOLDER
  EDITING? @ 0= PATH LAST-SLASH 0< OR IF 0 OPENFILENAME lpstrInitialDir ! ;S THEN
  PATH FOLDER /PATH CMOVE
  \ The folder ends before the last slash; "/" and "C:\" keep theirs.
  PATH LAST-SLASH  DUP 0= OVER PATH + 1- C@ 3A = OR IF 1+ THEN  FOLDER + 0 SWAP C!
  FOLDER OPENFILENAME lpstrInitialDir ! ;

\ MENU-OPEN ( -- )  the Open command: once the edits are saved or may go,
\ the editing ends, the user chooses a HEX file and OPEN-PATH reads it
: MENU-OPEN
  GO-ON? 0= IF ;S THEN
  START-FOLDER
  0 EDIT-ON/OFF  EDITING? 0!
  0 PATH !  PATH OPENFILENAME lpstrFile !
  OPENFILENAME GetOpenFileNameA 0= IF UNCHOSEN ;S THEN
  OPEN-PATH ;

\ The file that another start of the editor hands over (tarn5100 FILE while
\ this one runs) comes as WM_COPYDATA: the path, absolute, with its NUL,
\ tagged HAND-TAG. It is opened as Open opens a chosen file, once no dialog
\ or question of the editor's is open.

\ HAND-TAG ( -- n )  COPYDATASTRUCT's dwData for a file to open
54350001 CONSTANT HAND-TAG

\ HANDED ( -- addr )  the path handed over and not opened yet; empty: none
-CREATE HANDED  /PATH ALLOT  0 HANDED !

\ DEPTH ( -- addr )  how deep the calls of the main window's procedure are
\ nested now: 1 in the main loop's, more inside a dialog's loop
0 VARIABLE DEPTH

\ AGAIN? ( -- addr )  1 when a handed file waits for the end of a dialog
0 VARIABLE AGAIN?

\ TAKE-HANDED ( record -- f )  WM_COPYDATA's record: 1 when it carries a
\ path to open (the tag, at most /PATH bytes with the NUL and no NUL
\ before it), which waits in HANDED for the main loop; else 0
: TAKE-HANDED
  DUP @ HAND-TAG = 0= IF DROP 0 ;S THEN
  DUP CELL+ @ DUP 2 < OVER /PATH > OR IF 2DROP 0 ;S THEN      ( record n )
  SWAP 8 + @ SWAP                                             ( data n )
  OVER ZLEN OVER 1- = 0= IF 2DROP 0 ;S THEN
  HANDED SWAP CMOVE
  0 ID_HANDED WM_COMMAND hWnd @ PostMessageA DROP  1 ;

\ HANDED-OPEN ( -- )  the ID_HANDED command: the window comes to the front and
\ the handed file is opened, after the question when edits would be lost
\ (Cancel keeps them, and the handed file is not opened); inside a dialog's
\ loop it waits until the main loop runs again
: HANDED-OPEN
  HANDED C@ 0= IF ;S THEN
  DEPTH @ 1 > IF 1 AGAIN? ! ;S THEN
  hWnd @ SetForegroundWindow DROP
  GO-ON? 0= IF 0 HANDED ! ;S THEN
  0 EDIT-ON/OFF  EDITING? 0!
  HANDED PATH /PATH CMOVE  0 HANDED !
  OPEN-PATH ;

\ OPEN-ARG ( addr -- )  open the file named by the argument at addr (ARG's
\ counted string, whose count may have wrapped), as Open does with a path
\ chosen in its dialog; nothing when the argument is empty
: OPEN-ARG
  1+ DUP C@ 0= IF DROP ;S THEN
  0 BEGIN 2DUP + C@ WHILE 1+ REPEAT                     ( name n )
  DUP MOST > IF SWAP DROP TOO-LONG ;S THEN
  >R PATH R CMOVE  0 PATH R> + C!  OPEN-PATH ;

DECIMAL
