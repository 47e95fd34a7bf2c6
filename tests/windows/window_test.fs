\ A small windowed program for the tests of the window libraries: a window
\ of its own class with the menu "T" from its resources, a check box, two
\ edits, buttons, a group box and a label; it logs what it receives, one
\ line per event, to standard output. The command line picks the mode:
\ nothing, the test window; D, the test window as a dialog, its loop giving
\ every message to IsDialogMessageA; S, a window that waits to be raised and
\ quits when it is; F, find that window, raise it, and end; N, a message
\ loop with no window at all.

DECIMAL

\ The window functions and the Win32 constants come before this file, from
\ editor/window_functions.fs and win32.fs.

HEX
400000 CONSTANT IMAGE       \ the image's module handle
DECIMAL

\ The styles of the windows and controls.
WS_OVERLAPPEDWINDOW WS_MAXIMIZEBOX - CONSTANT MAIN-STYLE
WS_CHILD WS_VISIBLE OR CONSTANT LABEL-STYLE
LABEL-STYLE WS_TABSTOP OR BS_FLAT OR BS_AUTOCHECKBOX OR CONSTANT CHECK-STYLE
LABEL-STYLE WS_BORDER OR ES_UPPERCASE OR CONSTANT KEY-NOTAB
KEY-NOTAB WS_TABSTOP OR CONSTANT KEY-TAB
LABEL-STYLE WS_BORDER OR ES_READONLY OR CONSTANT RO-STYLE
LABEL-STYLE WS_DISABLED OR WS_TABSTOP OR BS_PUSHBUTTON OR CONSTANT SAVE-STYLE
LABEL-STYLE BS_GROUPBOX OR CONSTANT GROUP-STYLE
LABEL-STYLE WS_TABSTOP OR CONSTANT GO-STYLE

\ Command ids: the check box, the menu items, the buttons.
1 CONSTANT ID_CHECK   16 CONSTANT ID_OPEN   17 CONSTANT ID_SAVE  18 CONSTANT ID_EXIT
19 CONSTANT ID_MESSAGE  20 CONSTANT ID_TEXT  21 CONSTANT ID_SMALL  22 CONSTANT ID_GO
23 CONSTANT ID_BYE     \ no item: a command the tests post, ending the process at once

\ Handles.
0 VARIABLE hWnd   0 VARIABLE hMain   0 VARIABLE hMenu   0 VARIABLE hCheck
0 VARIABLE hKey   0 VARIABLE hRO     0 VARIABLE hSave   0 VARIABLE hLabel
0 VARIABLE hUA    0 VARIABLE hGo     0 VARIABLE MINIMIZED

\ Records: the MSG, the window class, the open-file record and its path.
0 VARIABLE msg  68 ALLOT
0 VARIABLE wc   36 ALLOT
0 VARIABLE OFN  72 ALLOT   OFN 76 ERASE
0 VARIABLE PATH 256 ALLOT
0 VARIABLE TBUF 28 ALLOT

\ TEXT, ( addr -- )  a counted string's characters and a NUL into the dictionary
: TEXT,  COUNT HERE SWAP DUP ALLOT CMOVE 0 C, ;
0 VARIABLE FILTER -4 ALLOT
" Microchip HEX files (*.hex)" TEXT,  " *.hex" TEXT,  0 C,

\ W, ( n -- )  a 16-bit value, low byte first
: W,  DUP C, 256 / C, ;
\ W$, ( addr -- )  a counted string as 16-bit characters and a 16-bit NUL
: W$,  COUNT 0 DO DUP I + C@ W, LOOP DROP 0 W, ;

\ The resource block: one menu named "T", on a 512-byte boundary so that
\ the saved image's resource section starts with it.
0 VARIABLE RSRC
HERE 511 + -512 AND HERE - ALLOT  HERE RSRC !
0 , 0 , 0 W, 0 W, 0 W, 1 W,                 \ root: one entry by number
4 , HEX 80000018 , DECIMAL                  \ menus, at 18
0 , 0 , 0 W, 0 W, 1 W, 0 W,                 \ menus: one entry by name
HEX 80000058 , 80000030 , DECIMAL           \ the name at 58, languages at 30
0 , 0 , 0 W, 0 W, 0 W, 1 W,                 \ languages: one
0 , 72 ,                                    \ language 0, its data entry at 48
HEX 101060 , DECIMAL 0 , 0 , 0 ,            \ the data: address, size (below)
1 W, 84 W, 0 ,                              \ the name "T"
0 W, 0 W,                                   \ the menu template
16 W, " &File" W$,
   0 W, 16 W, " &Open" W$,
   1 W, 17 W, " &Save" W$,                  \ grayed
   0 W, 0 W, 0 W,                           \ a separator
 128 W, 18 W, " &Exit" W$,
144 W, " &Test" W$,
   0 W, 19 W, " &Message" W$,
   0 W, 20 W, " &Text" W$,
 128 W, 21 W, " Small &open" W$,
HERE RSRC @ - 96 - RSRC @ 76 + !
RSRC @ HERE RSRC @ - .rsrc

\ .Z ( addr -- )  type a NUL-terminated text
: .Z  BEGIN DUP C@ -DUP WHILE EMIT 1+ REPEAT DROP ;

: CHECKED ( -- )  \ a click on the check box: its state decides the key field
  0 0 BM_GETCHECK hCheck @ SendMessageA DUP CR ." CHECK " U.
  IF   0 0 EM_SETREADONLY hKey @ SendMessageA DROP
       KEY-TAB GWL_STYLE hKey @ SetWindowLongA CR ." OLDSTYLE " U.
  ELSE " 0000" 1+ hKey @ SetWindowTextA CR ." SETTEXT " U.
       0 1 EM_SETREADONLY hKey @ SendMessageA DROP
       KEY-NOTAB GWL_STYLE hKey @ SetWindowLongA CR ." OLDSTYLE " U.
  THEN ;

: OPEN ( n -- )  \ the open dialog with a path buffer of n bytes
  0 PATH !  76 OFN !  hMain @ OFN 4 + !  FILTER OFN 12 + !
  PATH OFN 28 + !  OFN 32 + !  OFN_FILEMUSTEXIST OFN_HIDEREADONLY OR OFN 52 + !
  OFN GetOpenFileNameA DUP CR ." OPEN " U.
  IF PATH .Z ELSE PATH W@ U. THEN  ."  ERR " CommDlgExtendedError U. ;

: GT ( n -- )  \ GetWindowTextA of the key field into n bytes of TBUF
  TBUF 20 88 FILL  0 TBUF 20 + C!
  DUP TBUF hKey @ GetWindowTextA CR ." TEXT " SWAP U. U. TBUF .Z ;

: TEXTS ( -- )  \ GetWindowTextA into buffers of every size around the text's
  " ABCDEFGH" 1+ hKey @ SetWindowTextA DROP
  0 GT 1 GT 3 GT 8 GT 9 GT 100 GT
  10 TBUF 12345 GetWindowTextA CR ." TEXTBAD " U. TBUF C@ U.
  30 TBUF hMain @ GetWindowTextA CR ." TITLE " U. TBUF .Z ;

: GO ( -- )  \ enable the SAVE button and the Save item: both report what they were
  1 hSave @ EnableWindow CR ." ENABLE " U.
  MF_ENABLED ID_SAVE hMenu @ EnableMenuItem CR ." MENU " U. ;

: COMMAND ( lParam wParam -- )  \ log every WM_COMMAND, then act on the known ids
  CR ." CMD " DUP U. OVER U. SWAP DROP
  CASE
    ID_CHECK OF CHECKED ENDOF
    ID_OPEN OF 260 OPEN ENDOF
    ID_SMALL OF 4 OPEN ENDOF
    ID_SAVE OF CR ." SAVE" ENDOF
    ID_EXIT OF 5 PostQuitMessage DROP ENDOF
    ID_MESSAGE OF 0 0 " Hello" 1+ hMain @ MessageBoxA CR ." MB " U. ENDOF
    ID_TEXT OF TEXTS ENDOF
    ID_GO OF GO ENDOF
    ID_BYE OF CR ." BYE" 17 BYE ENDOF
  ENDCASE ;

: CTLSTATIC ( lParam wParam msg hWnd -- r )  \ the label is transparent
  >R >R OVER CR ." CTLSTATIC " U.
  OVER hLabel @ = IF
    R> R> DROP DROP  TRANSPARENT SWAP SetBkMode DROP DROP  NULL_BRUSH GetStockObject
  ELSE R> R> DefWindowProcA THEN ;

: SIZED ( lParam wParam -- )  \ minimized, then restored: the raise arrived
  CR ." SIZE " DUP U. OVER U.
  DUP 1 = IF 1 MINIMIZED ! THEN
  0= MINIMIZED @ AND IF CR ." RESTORED" 9 PostQuitMessage DROP THEN DROP ;

CALL: WndProc ( lParam wParam msg hWnd -- r )  \ hWnd is stored from every message
  DUP hWnd !
  OVER CASE
    WM_NCCREATE OF CR ." NCCREATE " DUP U. DefWindowProcA ENDOF
    WM_CREATE OF CR ." CREATE " U. DROP DROP DROP 0 ENDOF
    WM_COMMAND OF DROP DROP COMMAND 0 ENDOF
    WM_CTLCOLORSTATIC OF CTLSTATIC ENDOF
    WM_CTLCOLOREDIT OF >R >R OVER CR ." CTLEDIT " U. R> R> DefWindowProcA ENDOF
    WM_SIZE OF DROP DROP SIZED 0 ENDOF
    WM_SYSCOMMAND OF CR ." SYSCOMMAND " >R >R DUP U. R> R> DefWindowProcA ENDOF
    WM_CLOSE OF CR ." CLOSE" DefWindowProcA ENDOF
    WM_DESTROY OF CR ." DESTROY" DROP DROP DROP DROP 0 PostQuitMessage DROP 0 ENDOF
    DROP DefWindowProcA DUP
  ENDCASE ;

: CLASS ( -- )
  16387 wc !  ' WndProc wc 4 + !  0 wc 8 + !  0 wc 12 + !
  IMAGE wc 16 + !  0 wc 20 + !  IDC_ARROW 0 LoadCursorA wc 24 + !
  11 wc 28 + !  0 wc 32 + !  " TarnTest" 1+ wc 36 + !
  wc RegisterClassA CR ." CLASS " U. ;

\ The arguments of a window being made, kept while they are laid out.
0 VARIABLE CTEXT  0 VARIABLE CCLASS  0 VARIABLE CSTYLE  0 VARIABLE CID
0 VARIABLE CX  0 VARIABLE CY  0 VARIABLE CW  0 VARIABLE CH  0 VARIABLE CPARENT

\ MAKE ( -- hwnd )  CreateWindowExA with the arguments kept above
: MAKE  0 IMAGE CID @ CPARENT @ CH @ CW @ CY @ CX @ CSTYLE @ CTEXT @ CCLASS @ 0
  CreateWindowExA ;

: TOP ( title class menu -- hwnd )  \ a window of the class, 738 x 413
  CID ! CCLASS ! CTEXT !  MAIN-STYLE CSTYLE !  0 CPARENT !
  CW_USEDEFAULT CX !  CW_USEDEFAULT CY !  738 CW !  413 CH !  MAKE ;

: CONTROL ( text class style x y w h id -- hwnd )  \ a child of the main window
  CID ! CH ! CW ! CY ! CX ! CSTYLE ! CCLASS ! CTEXT !  hMain @ CPARENT !  MAKE ;

: CONTROLS ( -- )
  " 1" 1+ " BUTTON" 1+ CHECK-STYLE 16 17 32 16 ID_CHECK CONTROL hCheck !
  " 0000" 1+ " EDIT" 1+ KEY-TAB 50 17 656 16 0 CONTROL hKey !
  " READONLY" 1+ " EDIT" 1+ RO-STYLE 50 35 656 16 0 CONTROL hRO !
  " SAVE" 1+ " BUTTON" 1+ SAVE-STYLE 624 318 84 32 ID_SAVE CONTROL hSave !
  0 " BUTTON" 1+ GROUP-STYLE 7 0 708 312 0 CONTROL DROP
  " UA :" 1+ " STATIC" 1+ LABEL-STYLE 16 326 29 16 0 CONTROL hLabel !
  " 00000000" 1+ " EDIT" 1+ KEY-TAB 50 326 106 16 0 CONTROL hUA !
  " GO" 1+ " BUTTON" 1+ GO-STYLE 500 318 84 32 ID_GO CONTROL hGo !
  0 1 BM_SETCHECK hCheck @ SendMessageA DROP ;

\ PUMP ( -- )  the message loop: Tab key-downs go to IsDialogMessageA only
: PUMP
  BEGIN 0 0 0 msg GetMessageA WHILE
    msg CELL+ @ DUP WM_KEYDOWN = SWAP DUP WM_KEYUP = SWAP WM_CHAR = OR OR
    IF CR ." KEY " msg CELL+ @ U. msg 8 + @ U. THEN
    msg CELL+ @ WM_KEYDOWN = msg 8 + @ 9 = AND
    IF msg hMain @ IsDialogMessageA DROP
    ELSE msg TranslateMessage DROP msg DispatchMessageA DROP THEN
  REPEAT
  CR ." QUIT " msg 8 + @ U. ;

: DPUMP ( -- )  \ a dialog's loop: every message to IsDialogMessageA first
  BEGIN 0 0 0 msg GetMessageA WHILE
    msg hMain @ IsDialogMessageA 0= IF msg TranslateMessage DROP msg DispatchMessageA DROP THEN
  REPEAT
  CR ." QUIT " msg 8 + @ U. ;

: MENUS ( -- )
  " T" 1+ IMAGE LoadMenuA DUP hMenu ! CR ." MENU " 0= 0= U.
  " NOPE" 1+ IMAGE LoadMenuA CR ." NOMENU " U.
  MF_ENABLED ID_SAVE hMenu @ EnableMenuItem
  MF_GRAYED ID_SAVE hMenu @ EnableMenuItem
  MF_GRAYED ID_SAVE hMenu @ EnableMenuItem
  MF_GRAYED 99 hMenu @ EnableMenuItem CR ." ITEMS " U. U. U. U. ;

: WINDOW ( -- )  \ the test window
  CLASS MENUS
  " Window test" 1+ " TarnTest" 1+ hMenu @ TOP DUP hMain !
  CR ." CREATED " U. hWnd @ U.
  SW_SHOWNORMAL hMain @ ShowWindow DROP
  CONTROLS CR ." READY" PUMP ;

: DIALOG ( -- )  \ the test window as a dialog: mnemonics on the check box, on
  \ GO (the default push button) and on the disabled SAVE
  CLASS MENUS
  " Window test" 1+ " TarnTest" 1+ hMenu @ TOP hMain !
  SW_SHOWNORMAL hMain @ ShowWindow DROP
  CONTROLS
  " &Key" 1+ hCheck @ SetWindowTextA DROP
  " &Go" 1+ hGo @ SetWindowTextA DROP
  " &Save" 1+ hSave @ SetWindowTextA DROP
  GO-STYLE BS_DEFPUSHBUTTON OR GWL_STYLE hGo @ SetWindowLongA DROP
  CR ." READY" DPUMP ;

: SINGLE ( -- )  \ a window that quits once it was raised from its minimized state
  CLASS
  " Single" 1+ " TarnTest" 1+ 0 TOP hMain !
  SW_SHOWNORMAL hMain @ ShowWindow DROP
  SW_MINIMIZE hMain @ ShowWindow DROP
  CR ." READY" PUMP ;

: FIND ( -- )  \ the window of another process, by class and title
  " Single" 1+ " TarnTest" 1+ FindWindowA
  CR ." FIND " DUP 0= 0= U.
  " SINGLE" 1+ " tarntest" 1+ FindWindowA 0= 0= U.
  " Other" 1+ " TarnTest" 1+ FindWindowA U.
  0 " TarnTest" 1+ FindWindowA 0= 0= U.
  0 " Nope" 1+ FindWindowA U.
  -DUP IF SetForegroundWindow CR ." RAISED " U. THEN ;

\ MODE ( -- c )  the first character of the command line, 0 when none
: MODE  CMD-LINE COUNT
  BEGIN DUP IF OVER C@ BL = ELSE 0 THEN WHILE 1- SWAP 1+ SWAP REPEAT
  IF C@ ELSE DROP 0 THEN ;

: RUN ( -- )
  BIND-WINDOWS HEX CR ." START"
  MODE DUP 83 = IF DROP SINGLE ELSE DUP 78 = IF DROP PUMP
  ELSE DUP 68 = IF DROP DIALOG
  ELSE 70 = IF FIND ELSE WINDOW THEN THEN THEN THEN
  CR 0 BYE ;
