\ Control structures: immediate words that lay down branches while a
\ definition is compiled. Each leaves an address and a pairing code that the
\ closing word checks with ?PAIRS: 0 BEGIN, 1 IF ELSE WHILE ENDOF, 2 DO,
\ 3 OF, 32 CASE.

\ IF ( -- a 1 )
: IF  ?COMP COMPILE 0BRANCH HERE 0 , 1 ; IMMEDIATE

\ THEN ( a 1 -- )  the branch at a lands here
: THEN  1 ?PAIRS HERE OVER - SWAP ! ; IMMEDIATE

\ ENDIF ( a 1 -- )
: ENDIF  [COMPILE] THEN ; IMMEDIATE

\ ELSE ( a 1 -- a2 1 )
: ELSE  1 ?PAIRS COMPILE BRANCH HERE 0 , SWAP 1 [COMPILE] THEN 1 ; IMMEDIATE

\ BEGIN ( -- addr 0 )
: BEGIN  ?COMP HERE 0 ; IMMEDIATE

\ UNTIL ( addr 0 -- )
: UNTIL  0 ?PAIRS COMPILE 0BRANCH BACK ; IMMEDIATE

\ END ( addr 0 -- )
: END  [COMPILE] UNTIL ; IMMEDIATE

\ AGAIN ( addr 0 -- )
: AGAIN  0 ?PAIRS COMPILE BRANCH BACK ; IMMEDIATE

\ WHILE ( addr 0 -- a2 1 addr 0 )  IF, with the BEGIN entry kept on top
: WHILE  0 ?PAIRS >R [COMPILE] IF R> 0 ; IMMEDIATE

\ REPEAT ( a2 1 addr 0 -- )
: REPEAT  [COMPILE] AGAIN [COMPILE] THEN ; IMMEDIATE

\ DO ( -- addr 2 )
: DO  ?COMP COMPILE (DO) HERE 2 ; IMMEDIATE

\ LOOP ( addr 2 -- )
: LOOP  2 ?PAIRS COMPILE (LOOP) BACK ; IMMEDIATE

\ +LOOP ( addr 2 -- )
: +LOOP  2 ?PAIRS COMPILE (+LOOP) BACK ; IMMEDIATE

\ CASE ( -- oldcsp 32 )  CSP marks where this case's entries begin
: CASE  ?COMP CSP @ !CSP 32 ; IMMEDIATE

\ OF ( 32 -- a 3 )
: OF  32 ?PAIRS COMPILE (OF) HERE 0 , 3 ; IMMEDIATE

\ ENDOF ( a 3 -- a2 1 32 )  ELSE for the code 3 lowered by 2
: ENDOF  2 - [COMPILE] ELSE 32 ; IMMEDIATE

\ ENDCASE ( oldcsp a2 1 ... 32 -- )  the default's selector is dropped; every
\ ENDOF branch lands after that DROP
: ENDCASE
  32 ?PAIRS COMPILE DROP
  BEGIN SP@ CSP @ U< WHILE [COMPILE] THEN REPEAT
  CSP ! ; IMMEDIATE
