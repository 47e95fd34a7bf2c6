\ The main window: its class, its controls, the window procedure and MAIN.

KERNEL32: GetFullPathNameA

HEX

\ MENU ( -- addr )  the name of the menu resource: "M" and a NUL
4D VARIABLE MENU

\ msg ( -- addr )  the MSG record that GetMessageA fills, and room after it
-CREATE msg  48 ALLOT  msg 48 ERASE

0 VARIABLE hMain   \ the main window, the parent of the controls

\ SLOT ( i -- )  a click on slot check box i: the box has toggled already;
\ a slot switched off gets the 64 zeros and a read-only field
: SLOT
  1 CHANGED? !
  >R 0 0 BM_GETCHECK R hCheck @ SendMessageA          ( state )
  0= R Key-ON/OFF
  IF ZKEY R hKey @ SetWindowTextA DROP THEN
  R> DROP ;

\ CHANGE ( -- n )  the wParam of EN_CHANGE from a field (id 0): its text
\ changed, by the user or by the program
EN_CHANGE 10000 * CONSTANT CHANGE

\ (COMMAND) ( wParam -- )  a menu command, a button click or a changed
\ field; the whole wParam is compared, so other notifications do nothing.
\ Exit asks first when edits would be lost.
: (COMMAND)
  DUP ID_OPEN = IF DROP hWnd @ OPENFILENAME hwndOwner ! MENU-OPEN ;S THEN
  DUP ID_SAVE = IF DROP MENU-SAVE ;S THEN
  DUP ID_EXIT = IF DROP GO-ON? IF 0 PostQuitMessage DROP THEN ;S THEN
  DUP ID_HANDED = IF DROP HANDED-OPEN ;S THEN
  DUP CHANGE = IF DROP 1 CHANGED? ! ;S THEN
  DUP 10 U< IF SLOT ;S THEN
  DROP ;

\ COMMAND ( wParam -- )  (COMMAND), an accelerator's (1 in the high half)
\ as its menu item's; then the status line says how things stand
: COMMAND
  DUP FFFF0000 AND 10000 = IF FFFF AND THEN
  (COMMAND) STATUS ;

\ PROCEDURE ( lParam wParam message hWnd -- result )  what the main window
\ does with a message: every message stores its window into hWnd first.
\ Closing the window asks first when edits would be lost; Cancel keeps it
\ open. WM_COPYDATA brings a file that another start hands over.
: PROCEDURE
  DUP hWnd !  SWAP                                   ( lParam wParam hWnd message )
  CASE
    WM_DESTROY OF 2DROP DROP 0 PostQuitMessage DROP 0 ENDOF
    WM_CLOSE OF GO-ON? IF WM_CLOSE SWAP DefWindowProcA ELSE 2DROP DROP 0 THEN ENDOF
    WM_COMMAND OF DROP SWAP DROP COMMAND 0 ENDOF
    WM_COPYDATA OF 2DROP TAKE-HANDED ENDOF
    WM_CTLCOLORSTATIC OF
      >R OVER hUA: @ = IF
        TRANSPARENT SWAP SetBkMode 2DROP NULL_BRUSH GetStockObject R> DROP
      ELSE R> WM_CTLCOLORSTATIC SWAP DefWindowProcA THEN
    ENDOF
    DUP >R SWAP DefWindowProcA R>
  ENDCASE ;

\ WndProc ( lParam wParam message hWnd -- result )  the main window's
\ procedure, counting in DEPTH how deep its calls are nested
CALL: WndProc  1 DEPTH +!  PROCEDURE  -1 DEPTH +! ;

\ wc ( -- addr )  the window class "Tarn-5100"; the class name follows the
\ record as a counted, NUL-terminated text
-CREATE wc  /WNDCLASS ALLOT  wc /WNDCLASS ERASE
" Tarn-5100" ",  0 C,
4003 wc style !  ' WndProc wc lpfnWndProc !  400000 wc hInstance !
0B wc hbrBackground !  wc /WNDCLASS + 1+ wc lpszClassName !

\ CHILD ( id height width y x style text class -- hwnd )  a control of the
\ main window
: CHILD
  >R >R >R >R >R >R >R >R
  0 400000 R> hMain @ R> R> R> R> R> R> R> 0 CreateWindowExA ;

\ CONTROLS ( -- )  the 36 controls, in the order the Tab key goes through them
: CONTROLS
  10 0 DO
    I 10 20 I 12 * 11 + 10 58018003 I >H 1+ " BUTTON" 1+ CHILD I hCheck !
    0 10 290 I 12 * 11 + 32 50800808 ZKEY " EDIT" 1+ CHILD I hKey !
  LOOP
  0 138 2C4 0 7 50000007 0 " BUTTON" 1+ CHILD DROP
  0 10 1D 146 10 50000000 " UA :" 1+ " STATIC" 1+ CHILD hUA: !
  0 10 6A 146 32 50800808 " 00000000" 1+ " EDIT" 1+ CHILD hUA !
  ID_SAVE 20 54 13E 270 58010000 " SAVE" 1+ " BUTTON" 1+ CHILD hSave ! ;

\ STATUS-LINE ( -- )  the status line below the controls, two labels: the
\ path, shortened in its middle to fit (SS_PATHELLIPSIS), and the state
: STATUS-LINE
  0 12 24E 164 7 50009080 " no file" 1+ " STATIC" 1+ CHILD hPath !
  0 12 72 164 259 50001081 0 " STATIC" 1+ CHILD hState ! ;

\ KEYS ( -- addr )  the accelerator table: Ctrl+O opens, Ctrl+S saves, as
\ their menu items (ACCEL: fVirt and a byte, key, cmd)
-CREATE KEYS
  FVIRTKEY FCONTROL OR C, 0 C,  4F C, 0 C,  ID_OPEN C, 0 C,
  FVIRTKEY FCONTROL OR C, 0 C,  53 C, 0 C,  ID_SAVE C, 0 C,

\ MESSAGES ( -- )  the message loop: an accelerator's key becomes its
\ command; a Tab key-down goes to IsDialogMessageA and nowhere else; a
\ handed file that waited for a dialog to end is taken up again
: MESSAGES
  BEGIN 0 0 0 msg GetMessageA WHILE
    msg hAccel @ hMain @ TranslateAcceleratorA 0= IF
      msg CELL+ @ WM_KEYDOWN =  msg 8 + @ 9 =  AND IF
        msg hMain @ IsDialogMessageA DROP
      ELSE
        msg TranslateMessage DROP  msg DispatchMessageA DROP
      THEN
    THEN
    AGAIN? @ IF AGAIN? 0!  0 ID_HANDED WM_COMMAND hMain @ PostMessageA DROP THEN
  REPEAT ;

\ HAND-RECORD ( -- addr )  the COPYDATASTRUCT of a file handed over
-CREATE HAND-RECORD  0C ALLOT

\ HANDED? ( hwnd name -- f )  the file of the NUL-terminated name handed to
\ the window hwnd of the copy that runs, by its full path: 1 when that copy
\ took it
: HANDED?
  >R 0 HANDED /PATH R> GetFullPathNameA              ( hwnd n )
  DUP 0= OVER /PATH < 0= OR IF 2DROP 0 ;S THEN
  1+ HAND-RECORD CELL+ !  HAND-TAG HAND-RECORD !  HANDED HAND-RECORD 8 + !
  >R HAND-RECORD 0 WM_COPYDATA R> SendMessageA 0= 0= ;

\ HAND-OVER ( hwnd -- )  another copy runs, whose window is hwnd: it comes to
\ the front, and a file named on the command line goes to it to be opened
\ there. Never returns: the exit code is 0 once the file is handed over, 1
\ when it could not be (a message box says so); without a file,
\ SetForegroundWindow's result.
: HAND-OVER
  DUP SetForegroundWindow                            ( hwnd raised )
  ARG 1+ DUP C@ 0= IF DROP BYE THEN  SWAP DROP       ( hwnd name )
  HANDED? IF 0 BYE THEN
  " Cannot hand " BOX!  ARG# 0!  ARG 1+ +NAME
  "  over to the Tarn-5100 Key Editor that runs !" COUNT +BOX  SHOW  1 BYE ;

\ MAIN ( -- )  the start word of the editor: never returns. A second start
\ hands its file over to the copy that runs. A file named on the command
\ line is opened once the window is there, as Open would.
: MAIN
  BIND-WINDOWS  HEX
  TITLE 1+ wc 29 + FindWindowA -DUP IF HAND-OVER THEN
  BUFFERS
  IDC_ARROW 0 LoadCursorA  DUP wc hCursor !  wc RegisterClassA DROP  ASK-CLASS
  MENU 400000 LoadMenuA hMenu !
  2 KEYS CreateAcceleratorTableA hAccel !
  0 400000 hMenu @ 0 1B3 2E2 CW_USEDEFAULT CW_USEDEFAULT 0CE0000
  TITLE 1+ wc 29 + 0 CreateWindowExA hMain !
  SW_SHOWNORMAL hMain @ ShowWindow DROP
  CONTROLS  STATUS-LINE  ARG OPEN-ARG  STATUS  MESSAGES  0 BYE ;

DECIMAL
