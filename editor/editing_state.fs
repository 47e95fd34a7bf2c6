\ Switching the controls between the no-file state and the editing state,
\ and whether the editing has changed anything.

HEX

\ CHANGED? ( -- addr )  1 once the text of a key or UA field or a check box
\ changed since the last Open or successful Save: edits that a Save would
\ keep and that Exit, closing the window or Open would lose
0 VARIABLE CHANGED?

\ TAB-ON/OFF ( addr flag -- )  the style of the edit whose handle is at addr:
\ without a tab stop when flag is nonzero, with one when it is 0. ES_READONLY
\ stands in both; the read-only state itself changes only by EM_SETREADONLY.
: TAB-ON/OFF  IF 50800808 ELSE 50810808 THEN GWL_STYLE ROT @ SetWindowLongA DROP ;

\ Key-ON/OFF ( flag i -- flag )  key field i read-only and out of the Tab
\ order (flag 1, slot off), or writable with a tab stop (flag 0)
: Key-ON/OFF
  >R DUP 0 SWAP EM_SETREADONLY R hKey @ SendMessageA DROP
  R> hKey OVER TAB-ON/OFF ;

\ EDIT-ON/OFF ( flag -- )  1: the check boxes, the SAVE button, the UA field
\ and the Save menu item enabled; the key fields are left as they are.
\ 0: all of them disabled or read-only, every key field too.
: EDIT-ON/OFF
  10 0 DO DUP I hCheck @ EnableWindow DROP LOOP
  DUP hSave @ EnableWindow DROP
  0=                                                  ( ro )
  DUP IF 10 0 DO 1 I Key-ON/OFF DROP LOOP THEN
  hUA OVER TAB-ON/OFF
  0 OVER EM_SETREADONLY hUA @ SendMessageA DROP
  ID_SAVE hMenu @ EnableMenuItem DROP ;

DECIMAL
