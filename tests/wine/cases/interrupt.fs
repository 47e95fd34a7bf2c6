\ Output held (standard output is a file), then a word that never returns;
\ it makes the file "ready" first, for the test to know when to interrupt.
: LOTS  5000 0 DO I . LOOP ;
: HANG  " ready" 4097 FILE DROP CLOSE DROP  BEGIN 0 UNTIL ;
LOTS CR
HANG
