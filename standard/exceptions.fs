\ CATCH and THROW, and the words that throw. The system's errors inside a
\ CATCH are thrown with the standard's codes: -13 an unknown word, -4 the
\ stack empty, -22 unbalanced structures, -16 a missing name, -14 a word
\ only for definitions, -8 the dictionary full, -9 an invalid address,
\ -10 division by zero, -28 Ctrl+C.

: CATCH  ( ... xt -- ... 0 | ... n )  (CATCH) ;
: THROW  ( n -- )  (THROW) ;
: ABORT  ( -- )  -1 (THROW) ;

\ (ABORT") ( f -- )  the inline text: when f is true, shown unless a CATCH
\ takes it, then -2 thrown
: (ABORT")
  R COUNT DUP 1+ R> + >R  ROT IF (CAUGHT?) 0= IF TYPE ELSE 2DROP THEN -2 (THROW) THEN 2DROP ;
: ABORT"  ( "ccc<quote>" -- )  COMPILE (ABORT") 34 PARSE (",) ; IMMEDIATE
