\ Counted loops by the standard's rule: LOOP and +LOOP end when the index
\ crosses from limit - 1 to limit, ?DO skips a loop whose limit and start
\ are equal, LEAVE goes at once to the end of the loop. The branches that
\ LEAVE and ?DO lay down wait in a chain, through their offset cells,
\ until LOOP or +LOOP knows where the loop ends. Pairing code 12.

VARIABLE (LEAVES)  \ the newest offset cell waiting for the loop's end, 0 none

: DO   ( -- leaves addr 12 )  COMPILE (DO)  (LEAVES) @ 0 (LEAVES) !  HERE 12 ; IMMEDIATE
: ?DO  ( -- leaves addr 12 )
  COMPILE (?DO)  (LEAVES) @  HERE 0 , (LEAVES) !  HERE 12 ; IMMEDIATE
: LEAVE  ( -- )  COMPILE (UNLOOP) COMPILE BRANCH  HERE (LEAVES) @ , (LEAVES) ! ; IMMEDIATE

\ (ENDS-HERE) ( leaves -- )  every waiting branch lands at HERE; the outer
\ loop's chain comes back
: (ENDS-HERE)
  (LEAVES) @ BEGIN -DUP WHILE DUP @ SWAP HERE OVER - SWAP ! REPEAT (LEAVES) ! ;

: LOOP   ( leaves addr 12 -- )  12 ?PAIRS COMPILE (CROSS-LOOP) BACK (ENDS-HERE) ; IMMEDIATE
: +LOOP  ( leaves addr 12 -- )  12 ?PAIRS COMPILE (CROSS+LOOP) BACK (ENDS-HERE) ; IMMEDIATE
