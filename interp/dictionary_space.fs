\ Growing the dictionary, and the radix.
\
\ HERE stays inside the dictionary's region: from the end of the null word,
\ the oldest word, up to 4096 bytes below the end of the region that holds
\ the image's code and dictionary (1 MiB, $500000 the highest HERE, unless
\ the image runs with another size: tarn --dictionary). The 4096 bytes
\ above the highest HERE are the scratch that words use there: the word
\ that WORD leaves at HERE, PAD at HERE + 97 and the text put there, and
\ SAVE's file name, path and header copy (1439 bytes at most).

\ HERE ( -- addr )
: HERE  DP @ ;

\ LIMIT ( -- addr )  one above the highest HERE: the region's size as it
\ runs is in the image's headers
: LIMIT  [LAYOUT] CODE-SIZE @ [LAYOUT] CODE-END-TO-LIMIT + ;

\ DICTIONARY? ( addr -- f )  1 when addr is a place for HERE (see above);
\ LIMIT spelled out, as every , and C, come here
: DICTIONARY?  ' <null> -  [LAYOUT] CODE-SIZE @ [LAYOUT] CODE-END-TO-LIMIT + ' <null> -  U< ;

\ ALLOT ( n -- )  "Dictionary full" when HERE would pass the end of the
\ dictionary's region (and the word being made goes); error 9 when it would
\ go back past its start (below HERE, as signed numbers). HERE then stays
\ where it was.
: ALLOT
  HERE + DUP DICTIONARY? IF DP ! ELSE
    HERE < 9 ?ERROR  (TAKE-BACK) (FULL)
  THEN ;

\ (TAKE-BACK) ( -- )  the newest word taken back when it is unfinished
\ (smudged, or nothing laid after its code field), its name left at HERE
\ as a counted string for the report. The dummy header that an empty
\ vocabulary starts at is no word to take back.
: (TAKE-BACK)
  LATEST DUP @ [LAYOUT] DUMMY-HEADER - IF
    DUP C@ [LAYOUT] HEADER-SMUDGE AND OVER PFA HERE U< 0= OR IF
      DUP PFA LFA @ CURRENT @ !  DUP DP !
      DUP C@ [LAYOUT] HEADER-LENGTH AND OVER C!
      COUNT + 1- DUP C@ [LAYOUT] HEADER-CHARACTER AND SWAP C!  ;S
    THEN
  THEN DROP ;

\ (FULL) ( -- )  the report of a dictionary with no room for what is laid
\ down: the word at HERE and "Dictionary full"; with WARNING nonzero,
\ (ABORT) instead; inside a CATCH, thrown (-8)
: (FULL)  (CAUGHT?) IF -8 (THROW) THEN  WARNING @ IF (ABORT) THEN  (ERROR) ." Dictionary full "  SP! QUIT ;NOEXIT

\ LINE-DP ( -- addr )  a user variable after the kernel's first seventeen
\ and ARG#
72 USER LINE-DP  \ HERE as it stood when QUIT began the line being interpreted

\ ?HERE ( -- f )  1 when HERE lies in the dictionary's region. Otherwise 0,
\ and HERE (a value stored straight into DP) goes back to where the line
\ began, or to where the image started when that is no place for it either.
: ?HERE
  HERE DICTIONARY? DUP 0= IF
    LINE-DP @ DUP DICTIONARY? 0= IF DROP [LAYOUT] BOOT-DP +ORIGIN @ THEN DP !
  THEN ;

\ , ( n -- )
: ,  HERE CELL ALLOT ! ;

\ C, ( b -- )
: C,  HERE 1 ALLOT C! ;

\ BACK ( addr -- )  a branch offset from the cell about to be laid down
: BACK  HERE - , ;

\ DECIMAL ( -- )
: DECIMAL  10 BASE ! ;

\ HEX ( -- )
: HEX  16 BASE ! ;
