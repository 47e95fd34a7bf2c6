\ A string-keyed hash table: the keys "k0" to "k1999" (made with a number
\ picture) put into 4096 slots with open addressing, then each looked up
\ 20 times; the number of lookups that found their own number printed.

4096 CONSTANT SLOTS
CREATE KEYS SLOTS 16 * ALLOT   \ each slot: a counted key of up to 15 characters
CREATE VALS SLOTS CELLS ALLOT
CREATE NAME$ 16 ALLOT            \ the key being made

\ MAKE-NAME$ ( n -- )  "k" and n's digits, counted, in NAME$
: MAKE-NAME$  0 <# #S 107 HOLD #> DUP NAME$ C! NAME$ 1+ SWAP CMOVE ;

\ HASH-OF ( -- h )  of NAME$, FNV-style, into the slots
: HASH-OF  2166136261  NAME$ COUNT 0 DO DUP I + C@ ROT XOR 16777619 * SWAP LOOP DROP  SLOTS 1- AND ;

\ SAME? ( slot -- f )  whether the slot holds NAME$
: SAME?  16 * KEYS +  DUP C@ NAME$ C@ = IF
    NAME$ C@ 1+ 0 DO DUP I + C@ NAME$ I + C@ - IF DROP 0 UNLOOP EXIT THEN LOOP DROP -1
  ELSE DROP 0 THEN ;

\ FREE? ( slot -- f )
: FREE?  16 * KEYS + C@ 0= ;

\ PROBE ( slot -- slot' )  from slot, the first that holds NAME$ or is free
: PROBE  BEGIN DUP SAME? 0= OVER FREE? 0= AND WHILE 1+ SLOTS 1- AND REPEAT ;

\ PUT ( n -- )  NAME$ with value n
: PUT  HASH-OF PROBE  NAME$ OVER 16 * KEYS + 16 CMOVE  CELLS VALS + ! ;

\ GET ( -- n )  NAME$'s value, -1 when it is not there
: GET  HASH-OF PROBE DUP FREE? IF DROP -1 ELSE CELLS VALS + @ THEN ;

\ BENCH ( n -- )
: BENCH
  KEYS SLOTS 16 * 0 FILL
  2000 0 DO I MAKE-NAME$ I PUT LOOP
  0 SWAP 0 DO 2000 0 DO I MAKE-NAME$ GET I = IF 1+ THEN LOOP LOOP . CR ;

20 BENCH
