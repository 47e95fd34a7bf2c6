\ Moving between the fields of a header, and the current vocabulary.

\ LATEST ( -- nfa )  the newest word of the current vocabulary
: LATEST  CURRENT @ @ ;

\ NFA ( pfa -- nfa )  back from the last name character to the count byte
: NFA  9 - -1 TRAVERSE ;

\ PFA ( nfa -- pfa )  from the count byte's length, without walking the name
: PFA  DUP C@ 31 AND + 9 + ;

\ LFA ( pfa -- lfa )
: LFA  8 - ;

\ CFA ( pfa -- cfa )  the same as CELL-
ALIAS CFA CELL-

\ DEFINITIONS ( -- )  new words go into the vocabulary searched first
: DEFINITIONS  CONTEXT @ CURRENT ! ;

\ ID. ( nfa -- )  the name as stored, the last character without its mark,
\ and a blank
: ID.  DUP 1+ SWAP C@ 31 AND 1- 2DUP TYPE + C@ 127 AND EMIT SPACE ;
