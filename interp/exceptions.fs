\ CATCH and THROW. A frame on the return stack holds the data stack's
\ position, the frame before it, the input source and how many source
\ files were open (THROW closes those opened since); (HANDLER) names the
\ innermost. Inside a frame the system's errors and the machine's faults
\ are thrown with the standard's codes instead of reported.

[LAYOUT] USER-HANDLER USER (HANDLER)  \ the innermost CATCH frame, 0 none

\ (CATCH) ( ... cfa -- ... 0 | ... n )  run cfa; n is what it threw, with
\ the data stack as deep as before and the input source as it was
: (CATCH)
  SP@ >R  (HANDLER) @ >R  IN @ >R  TIB @ >R  (SOURCE-ID) @ >R  (SOURCE-LENGTH) @ >R
  (SOURCE-DEPTH) >R  RP@ (HANDLER) !  EXECUTE
  R> DROP R> DROP R> DROP R> DROP R> DROP  R> (HANDLER) !  R> DROP  0 ;

\ (CAUGHT?) ( -- f )  1 when (HANDLER) names a place on the return stack
\ between here and its bottom, where a CATCH frame can lie; any other
\ value (a program wrote there) is dropped, and nothing is caught
: (CAUGHT?)
  (HANDLER) @ DUP RP@ U< 0= SWAP R0 @ U< AND  DUP 0= IF 0 (HANDLER) ! THEN ;

\ (THROW) ( n -- )  nothing for 0; else back to the innermost CATCH with n,
\ or (UNCAUGHT) when there is none
: (THROW)
  -DUP IF
    (CAUGHT?) 0= IF (UNCAUGHT) THEN  (HANDLER) @ (RP!)
    R> (CLOSE-SOURCES-TO)  R> (SOURCE-LENGTH) !  R> (SOURCE-ID) !  R> TIB !  R> IN !  R> (HANDLER) !
    R> SWAP >R (SP!) DROP R>
  THEN ;

\ (UNCAUGHT) ( n -- )  a THROW that no CATCH takes: -1 and -2 (ABORT and
\ ABORT", which printed its text) start again quietly; others are reported
: (UNCAUGHT)
  DUP -1 = OVER -2 = OR 0= IF (WHERE) ." Exception " DUP . THEN
  DROP SP! QUIT ;NOEXIT

\ (ERROR-CODE) ( n -- code )  the code that error n is thrown with
: (ERROR-CODE)
  CASE
    0 OF -13 ENDOF  1 OF -4 ENDOF  2 OF -22 ENDOF  3 OF -16 ENDOF
    4 OF -14 ENDOF  5 OF -29 ENDOF  7 OF -15 ENDOF  8 OF -15 ENDOF
    DROP -9 0
  ENDCASE ;

\ (FAULT-CODE) ( addr -- code )  the code of a report whose text is at addr:
\ the machine's own for its faults, else -37 (the file words')
: (FAULT-CODE)  [LAYOUT] FAULT-TEXT = IF [LAYOUT] FAULT-CODE @ ELSE -37 THEN ;
