\ Numeric output: a picture built right to left below PAD.

\ PAD ( -- addr )  97 bytes above HERE
: PAD  HERE 97 + ;

\ <# ( -- )
: <#  PAD HLD ! ;

\ HOLD ( c -- )
: HOLD  -1 HLD +! HLD @ C! ;

\ M/MOD ( ud1 u2 -- u3 ud4 )  two divisions that cannot overflow
: M/MOD  >R 0 R U/ R> SWAP >R U/ R> ;

\ # ( ud1 -- ud2 )  one digit in BASE. A BASE outside 2 to 36 gives no
\ sensible digits (0 divides by zero, 1 never ends): it is error 9.
: #  BASE @ DUP 2 - 35 U< 0= 9 ?ERROR
     M/MOD ROT 9 OVER < IF 7 + THEN 48 + HOLD ;

\ #S ( ud -- 0 0 )  at least one digit
: #S  BEGIN # 2DUP OR 0= UNTIL ;

\ SIGN ( n ud -- ud )  a minus sign when n is negative
: SIGN  ROT 0< IF 45 HOLD THEN ;

\ #> ( ud -- addr len )
: #>  DROP DROP HLD @ PAD OVER - ;

\ D.R ( d width -- )  right-aligned, no blank after
: D.R  >R SWAP OVER DABS <# #S SIGN #> R> OVER - SPACES TYPE ;

\ D. ( d -- )
: D.  0 D.R SPACE ;

\ .R ( n width -- )
: .R  >R S->D R> D.R ;

\ . ( n -- )
: .  S->D D. ;

\ U. ( u -- )
: U.  0 D. ;

\ ? ( addr -- )
: ?  @ . ;

\ DUMP ( addr n -- )  rows of 16 bytes in hexadecimal and as characters
: DUMP
  BASE @ >R 16 BASE !
  OVER + >R                                   ( r )  \ R: base end
  BEGIN
    DUP U.
    DUP 16 + OVER DO I C@ 0 <# # # #> TYPE SPACE LOOP
    DUP 16 + OVER DO I C@ BL MAX EMIT LOOP
    CR 16 +
    DUP R - 0< 0=
  UNTIL
  DROP R> DROP R> BASE ! ;
