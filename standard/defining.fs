\ Execution tokens, the compiler and the defining words. An execution token
\ is a code-field address; the body of a word made by CREATE lies one cell
\ past its parameter field, as DOES> needs that cell.

0 VARIABLE (LAST-XT)  \ the execution token of the definition being compiled
0 VARIABLE (NONAME?)  \ nonzero while a :NONAME definition is compiled

\ (DOCOL) ( -- addr )  the code of every colon definition
: (DOCOL)  [ LATEST PFA CFA @ ] LITERAL ;

\ ' ( "name" -- xt )
: '  -FIND 0= 0 ?ERROR DROP CFA ;
\ ['] ( "name" -- )  compiles the execution token as a literal
: [']  ' [COMPILE] LITERAL ; IMMEDIATE
: COMPILE,  ( xt -- )  , ;
: >BODY  ( xt -- addr )  8 + ;

\ FIND ( c-addr -- c-addr 0 | xt 1 | xt -1 )  1 for an immediate word
: FIND
  DUP (SEARCH) IF ROT DROP SWAP CFA SWAP 64 AND IF 1 ELSE -1 THEN ELSE 0 THEN ;

\ IMMEDIATE ( -- )  the newest word immediate (set, not toggled)
: IMMEDIATE  LATEST DUP C@ 64 OR SWAP C! ;

\ : ( "name" -- )  the context vocabulary stays as it is
: :  CONTEXT @ >R  :  R> CONTEXT !  LATEST PFA CFA (LAST-XT) !  0 (NONAME?) ! ;
\ :NONAME ( -- xt )  a definition without a name
: :NONAME  HERE DUP (LAST-XT) ! (DOCOL) ,  !CSP  1 (NONAME?) !  ] ;
\ ; ( -- )
: ;
  (NONAME?) @ IF ?CSP COMPILE ;S [COMPILE] [ 0 (NONAME?) ! ELSE [COMPILE] ; THEN ; IMMEDIATE
\ RECURSE ( -- )  a call of the definition being compiled
: RECURSE  (LAST-XT) @ , ; IMMEDIATE
\ EXIT ( -- )
: EXIT  COMPILE ;S ; IMMEDIATE

\ POSTPONE ( "name" -- )  an immediate word compiled, another's compilation
\ put off until the word being defined runs
: POSTPONE
  -FIND 0= 0 ?ERROR 64 AND IF CFA , ELSE [ ' COMPILE ] LITERAL , CFA , THEN ; IMMEDIATE

\ (CREATED) ( -- )  the newest word gives its body: a DOES> part of nothing
: (CREATED)  DOES> ;
\ CREATE ( "name" -- )  a word that gives the address of its body, HERE
: CREATE  <BUILDS (CREATED) ;
\ VARIABLE ( "name" -- )  one cell
: VARIABLE  0 VARIABLE ;
\ BUFFER: ( n "name" -- )
: BUFFER:  CREATE ALLOT ;
\ VALUE ( x "name" -- )  2VALUE ( x1 x2 "name" -- )  and TO name ( x -- )
\ or ( x1 x2 -- ): a value is a constant, a double value a CREATE word
: VALUE  CONSTANT ;
: 2VALUE  CREATE , , DOES> 2@ ;
0 CONSTANT (A-CONSTANT)
: (DOCON)  ( -- addr )  [ ' (A-CONSTANT) @ ] LITERAL ;
\ (STORE) ( addr cfa -- )  ! or 2! into addr, now or when compiled
: (STORE)  STATE @ IF SWAP [COMPILE] LITERAL , ELSE EXECUTE THEN ;
: TO
  ' DUP @ (DOCON) = IF CELL+ ['] ! ELSE >BODY ['] 2! THEN (STORE) ; IMMEDIATE

\ DEFER ( "name" -- )  a word that runs the execution token it holds
: (UNSET)  -256 (THROW) ;
: DEFER   CREATE ['] (UNSET) , DOES> @ EXECUTE ;
: DEFER@  ( xt -- xt' )  >BODY @ ;
: DEFER!  ( xt' xt -- )  >BODY ! ;
: IS  ' STATE @ IF [COMPILE] LITERAL COMPILE DEFER! ELSE DEFER! THEN ; IMMEDIATE
: ACTION-OF  ' STATE @ IF [COMPILE] LITERAL COMPILE DEFER@ ELSE DEFER@ THEN ; IMMEDIATE

\ MARKER ( "name" -- )  a word that gives back itself and everything after it
: MARKER  CREATE DOES> CELL- NFA (FORGET) ;
