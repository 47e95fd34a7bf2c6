\ Finding headers by address, for SEE. Every vocabulary's own words form
\ the chain from its head cell to the dummy header it runs on into, so the
\ chains of all vocabularies (VOC-LINK) hold each header once.

\ (SEE-CHAIN) ( ... xt nfa -- ... )  xt ( ... nfa -- ... ) for each header of
\ the chain from nfa, up to its end or a dummy header
: (SEE-CHAIN)
  BEGIN
    DUP IF DUP @ [LAYOUT] DUMMY-HEADER = 0= ELSE 0 THEN
  WHILE
    DUP PFA LFA @ >R  OVER >R  SWAP EXECUTE  R> R>
  REPEAT DROP DROP ;

\ (SEE-HEADERS) ( ... xt -- ... )  xt ( ... nfa -- ... ) for every header of
\ every vocabulary
: (SEE-HEADERS)
  VOC-LINK @
  BEGIN -DUP WHILE
    2DUP >R >R  CELL- @ (SEE-CHAIN)  R> R> @
  REPEAT DROP ;

\ (SEE-AFTER) ( addr best nfa -- addr best' )  nfa in place of best when it
\ lies above addr and below best
: (SEE-AFTER)
  >R  OVER R U< IF R OVER U< IF DROP R THEN THEN  R> DROP ;

\ (SEE-BOUND) ( addr -- addr' )  where the word that holds addr ends at the
\ latest: the next header above addr, or HERE
: (SEE-BOUND)  HERE  ' (SEE-AFTER) CFA (SEE-HEADERS)  SWAP DROP ;

\ (SEE-BEFORE) ( addr best nfa -- addr best' )  nfa in place of best when it
\ lies below addr and above best
: (SEE-BEFORE)
  >R  OVER R SWAP U< IF DUP R U< IF DROP R THEN THEN  R> DROP ;

\ (SEE-OWNER) ( addr -- nfa )  the header of the word whose body holds addr:
\ the nearest below it; 0 when none is
: (SEE-OWNER)  0  ' (SEE-BEFORE) CFA (SEE-HEADERS)  SWAP DROP ;

\ (SEE-IS) ( cfa found nfa -- cfa found' )  nfa in place of found when cfa
\ is its code field
: (SEE-IS)
  >R  OVER R PFA CFA = IF DROP R THEN  R> DROP ;

\ (SEE-NAMED) ( cfa -- nfa )  the header whose code field is at cfa; 0 when
\ none is, as for a cell of threaded code that is no word
: (SEE-NAMED)  0  ' (SEE-IS) CFA (SEE-HEADERS)  SWAP DROP ;
