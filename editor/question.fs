\ The questions asked before edits that are not saved would be lost, and
\ before a save over a file another program has changed: a small window of
\ its own class over the main window, with the question and its buttons
\ (Save, Discard and Cancel; Save anyway and Cancel), and a message loop of
\ its own until one of them is chosen. It is made of plain windows and IsDialogMessageA, which
\ gives it Tab between the buttons, Return, Escape and the Alt mnemonics.

HEX

0 VARIABLE hAsk     \ the question's window while it is open, else 0
0 VARIABLE ANSWER   \ the button chosen: IDYES, IDNO or IDCANCEL; 0 until then

\ ANSWER? ( id -- f )  id is the command of one of the buttons
: ANSWER?  DUP IDYES =  OVER IDNO = OR  SWAP IDCANCEL = OR ;

\ AskProc ( lParam wParam message hWnd -- result )  the question's window
\ procedure: a button's command answers, and so does closing the window,
\ with Cancel; the window itself goes when the loop has ended
CALL: AskProc
  SWAP                                               ( lParam wParam hWnd message )
  CASE
    WM_COMMAND OF DROP SWAP DROP  DUP ANSWER? IF ANSWER ! ELSE DROP THEN  0 ENDOF
    WM_CLOSE OF 2DROP DROP  IDCANCEL ANSWER !  0 ENDOF
    DUP >R SWAP DefWindowProcA R>
  ENDCASE ;

\ wq ( -- addr )  the question's class "Tarn-5100 question", in the face
\ colour of dialogs (COLOR_BTNFACE + 1); its name follows the record
-CREATE wq  /WNDCLASS ALLOT  wq /WNDCLASS ERASE
" Tarn-5100 question" ",  0 C,
3 wq style !  ' AskProc wq lpfnWndProc !  400000 wq hInstance !
10 wq hbrBackground !  wq /WNDCLASS + 1+ wq lpszClassName !

\ ASK-CLASS ( cursor -- )  register the question's class, with that cursor
: ASK-CLASS  wq hCursor !  wq RegisterClassA DROP ;

\ amsg ( -- addr )  the MSG record of the question's loop
-CREATE amsg  1C ALLOT  amsg 1C ERASE

\ ASK-TEXT ( text -- )  the question's text, NUL-terminated at text, over
\ the buttons; "&" in it is a plain character (a path may hold one)
: ASK-TEXT
  >R 0 400000 0 hAsk @ 2C 1C2 0C 0C
  WS_CHILD WS_VISIBLE OR SS_NOPREFIX OR R> " STATIC" 1+ 0 CreateWindowExA DROP ;

\ ASK-STYLE ( -- n )  the style of the question's buttons
WS_CHILD WS_VISIBLE OR WS_TABSTOP OR CONSTANT ASK-STYLE

\ ASK-BUTTON ( id x style text -- hwnd )  a button of the question's bottom
\ row at x, with the answer id as its command
: ASK-BUTTON
  >R >R >R >R  0 400000 R> hAsk @ 1A 54 3D R> R> R> " BUTTON" 1+ 0 CreateWindowExA ;

\ ASKING ( -- )  the question's message loop, until a button is chosen. A
\ quit message ends it with Cancel and is posted again for the main loop.
: ASKING
  BEGIN ANSWER @ 0= WHILE
    0 0 0 amsg GetMessageA 0= IF
      amsg 8 + @ PostQuitMessage DROP  IDCANCEL ANSWER !
    ELSE amsg hAsk @ IsDialogMessageA 0= IF
      amsg TranslateMessage DROP  amsg DispatchMessageA DROP
    THEN THEN
  REPEAT ;

\ QUESTION ( text -- )  the question's window over the main window, with
\ the NUL-terminated text at text; its buttons come next
: QUESTION
  ANSWER 0!
  0 400000 0 hWnd @ 80 1E0 CW_USEDEFAULT CW_USEDEFAULT WS_CAPTION WS_SYSMENU OR
  TITLE 1+ wq /WNDCLASS + 1+ 0 CreateWindowExA hAsk !
  ASK-TEXT ;

\ ANSWERED ( hwnd -- answer )  show the question with the focus on the
\ button hwnd, the main window disabled meanwhile, and wait for the answer;
\ then the question goes and the focus goes back where it was
: ANSWERED
  GetFocus >R  0 hWnd @ EnableWindow DROP
  SW_SHOWNORMAL hAsk @ ShowWindow DROP  SetFocus DROP
  ASKING
  1 hWnd @ EnableWindow DROP  hAsk @ DestroyWindow DROP  hAsk 0!
  hWnd @ SetForegroundWindow DROP  R> SetFocus DROP
  ANSWER @ ;

\ ASK ( text -- answer )  ask the question whose NUL-terminated text is at
\ text over the main window; the focus starts on Save. The answer: IDYES to
\ save, IDNO to discard, IDCANCEL to leave everything as it was (also
\ Escape and closing the question). While one is open a second question is
\ cancelled at once.
: ASK
  hAsk @ IF DROP IDCANCEL ;S THEN
  QUESTION
  IDYES 0C2 ASK-STYLE BS_DEFPUSHBUTTON OR " &Save" 1+ ASK-BUTTON
  IDNO 11E ASK-STYLE " &Discard" 1+ ASK-BUTTON DROP
  IDCANCEL 17A ASK-STYLE " Cancel" 1+ ASK-BUTTON DROP                  ( save )
  ANSWERED ;

\ ASK-OVER ( text -- answer )  ask whether to save over a change made by
\ another program: IDYES for "Save anyway", IDCANCEL for Cancel, which has
\ the focus and is the default (Return), as Escape and closing it are
: ASK-OVER
  hAsk @ IF DROP IDCANCEL ;S THEN
  QUESTION
  IDYES 11E ASK-STYLE " Save &anyway" 1+ ASK-BUTTON DROP
  IDCANCEL 17A ASK-STYLE BS_DEFPUSHBUTTON OR " Cancel" 1+ ASK-BUTTON   ( cancel )
  ANSWERED ;

DECIMAL
