\ A test harness in the classic form, for standard programs:
\   T{ code -> expected results }T   (also { code -> results })
\ A test whose results differ, in number or in value, prints its line
\ after "INCORRECT RESULT: " or "WRONG NUMBER OF RESULTS: " and counts as
\ an error; REPORT prints the count.

VARIABLE #ERRORS  0 #ERRORS !
VARIABLE DEPTH-BEFORE
VARIABLE #RESULTS
CREATE RESULTS 64 CELLS ALLOT

: TESTING  ( "title" -- )  SOURCE NIP >IN ! ;
: ERROR-LINE  ( addr n -- )  TYPE SOURCE TYPE CR  1 #ERRORS +! ;
: T{  ( -- )  DEPTH DEPTH-BEFORE ! ;
: ->  ( results -- )
  DEPTH DEPTH-BEFORE @ - DUP #RESULTS !  0 MAX 64 MIN 0 ?DO RESULTS I CELLS + ! LOOP ;
: }T  ( expected -- )
  DEPTH DEPTH-BEFORE @ - #RESULTS @ <> IF
    S" WRONG NUMBER OF RESULTS: " ERROR-LINE
  ELSE
    #RESULTS @ 0 ?DO
      RESULTS I CELLS + @ <> IF S" INCORRECT RESULT: " ERROR-LINE LEAVE THEN
    LOOP
  THEN
  BEGIN DEPTH DEPTH-BEFORE @ > WHILE DROP REPEAT ;
: {  T{ ;
: }  }T ;
: REPORT  ( -- )  CR ." Errors: " #ERRORS @ . CR ;
