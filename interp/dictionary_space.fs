\ Growing the dictionary, and the radix.

\ HERE ( -- addr )
: HERE  DP @ ;

\ ALLOT ( n -- )
: ALLOT  DP +! ;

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
