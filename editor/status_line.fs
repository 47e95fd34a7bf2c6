\ The status line under the controls: which image the window holds (its
\ path, shortened in its middle when it does not fit) and what happened to
\ it: "modified" while there are unsaved edits, "saved HH:MM:SS" after a
\ save, "read-only" for an image opened for reading; "no file" when none is
\ open.

HEX

KERNEL32: GetLocalTime

\ SAVED-AT ( -- addr )  the SYSTEMTIME of the last save since the last
\ Open; its year 0: none
-CREATE SAVED-AT  10 ALLOT  SAVED-AT 10 ERASE

\ SAVED-NOW ( -- )  a save has just been made
: SAVED-NOW  SAVED-AT GetLocalTime DROP ;

\ +2DIGITS ( n -- )  append n as two decimal digits
: +2DIGITS  BASE @ >R DECIMAL 0 <# # # #> +BOX R> BASE ! ;

\ +TIME ( addr -- )  append the time of the SYSTEMTIME at addr, HH:MM:SS
: +TIME
  DUP 8 + W@ +2DIGITS  " :" COUNT +BOX
  DUP 0A + W@ +2DIGITS  " :" COUNT +BOX  0C + W@ +2DIGITS ;

\ +STATE ( addr -- )  append the counted text at addr, after a comma when
\ something is there already
: +STATE  #BOX @ IF " , " COUNT +BOX THEN  COUNT +BOX ;

\ STATE-TEXT ( -- )  what happened to the open image, into BOX
: STATE-TEXT
  #BOX 0!  0 BOX C!
  READ-ONLY? @ IF " read-only" +STATE THEN
  CHANGED? @ IF " modified" +STATE ;S THEN
  SAVED-AT W@ IF " saved " +STATE  SAVED-AT +TIME THEN ;

\ STATUS ( -- )  the status line as the editor stands now
: STATUS
  EDITING? @ IF PATH STATE-TEXT ELSE " no file" 1+  #BOX 0!  0 BOX C! THEN
  hPath @ SetWindowTextA DROP  BOX hState @ SetWindowTextA DROP ;

DECIMAL
