\ Growing the dictionary, and the radix.
\
\ HERE stays inside the dictionary's region: from the end of the null word,
\ the oldest word, up to $500000, 4096 bytes below the end of the 1 MiB
\ region that holds the image's code and dictionary. The 4096 bytes above
\ the highest HERE are the scratch that words use there: the word that WORD
\ leaves at HERE, PAD at HERE + 97 and the text put there, and SAVE's file
\ name, path and header copy (1439 bytes at most).

\ HERE ( -- addr )
: HERE  DP @ ;

\ DICTIONARY? ( addr -- f )  1 when addr is a place for HERE (see above)
: DICTIONARY?  ' <null> -  [LAYOUT] HERE-LIMIT ' <null> -  U< ;

\ ALLOT ( n -- )  error 9 when HERE would leave the dictionary's region;
\ HERE then stays where it was
: ALLOT  HERE + DUP DICTIONARY? IF DP ! ELSE DROP 9 ERROR THEN ;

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
