\ Moving between the fields of a header, and the current vocabulary.

\ LATEST ( -- nfa )  the newest word of the current vocabulary
: LATEST  CURRENT @ @ ;

\ NFA ( pfa -- nfa )  back from the last name character to the count byte
: NFA  9 - -1 TRAVERSE ;

\ PFA ( nfa -- pfa )  from the count byte's length, without walking the name
: PFA  DUP C@ [LAYOUT] HEADER-LENGTH AND + [LAYOUT] HEADER-PFA + ;

\ LFA ( pfa -- lfa )
: LFA  8 - ;

\ CFA ( pfa -- cfa )  the same as CELL-
ALIAS CFA CELL-

\ DEFINITIONS ( -- )  new words go into the vocabulary searched first
: DEFINITIONS  CONTEXT @ CURRENT ! ;

\ ID. ( nfa -- )  the name as stored, the last character without its mark,
\ and a blank
: ID.
  DUP 1+ SWAP C@ [LAYOUT] HEADER-LENGTH AND 1- 2DUP TYPE + C@ [LAYOUT] HEADER-CHARACTER AND EMIT SPACE ;
