\ The standard system: names in any case, the standard's loops across the
\ ends of the number circle, EVALUATE, CATCH of an error and of a fault,
\ number prefixes, S\" escapes.
: t 3 0 ?do i . loop ; t
: u -2147483647 2147483646 DO I . LOOP ; u
1 2 < . #-12 . $ff . 'a' .
S" 40 2 +" EVALUATE .
: e S" 1 NOSUCHWORD" ['] EVALUATE CATCH ; e . 2DROP
: z 0 0 / ; ' z CATCH .
: w S\" a\tb\x41" TYPE ; w
0 BYE
