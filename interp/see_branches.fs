\ SEE's reading of threaded code: its items, where a body visibly ends, and
\ the control structures that its branches make.
\
\ An item is a word's cell with its inline operand: the cell after LIT,
\ COMPILE and each branch word, the string after (.") and ("). The reader
\ stops only at the starts of items, walking from the start of the body. A
\ branch is read as a structure when its target is such a start inside
\ the part being read and every word of the structure sits where the
\ compiler puts it, so that the source shown compiles to the same cells;
\ any other branch is shown as its word and its offset.

\ (SEE-BRANCH?) ( cfa -- f )  one of the words followed by a branch offset
: (SEE-BRANCH?)
  DUP ' BRANCH CFA = OVER ' 0BRANCH CFA = OR  OVER ' (LOOP) CFA = OR
  OVER ' (+LOOP) CFA = OR  OVER ' (OF) CFA = OR  OVER ' (?DO) CFA = OR
  OVER ' (CROSS-LOOP) CFA = OR  SWAP ' (CROSS+LOOP) CFA = OR ;

\ (SEE-OPERAND?) ( cfa -- f )  followed by one cell of operand
: (SEE-OPERAND?)
  DUP (SEE-BRANCH?) OVER ' LIT CFA = OR  SWAP ' COMPILE CFA = OR ;

\ (SEE-SKIP) ( a -- a' )  the item after the one at a
: (SEE-SKIP)
  DUP @ (SEE-OPERAND?) IF 8 + ELSE
  DUP @ ' (.") CFA = IF CELL+ DUP C@ + 1+ ELSE
  DUP @ ' (") CFA = IF CELL+ DUP C@ + 2+ ELSE
  CELL+ THEN THEN THEN ;

\ (SEE-TARGET) ( a -- t )  where the branch at a lands
: (SEE-TARGET)  CELL+ DUP @ + ;

\ (SEE-SPANS?) ( from to -- f )  to is the start of an item, walking from from
: (SEE-SPANS?)  SWAP BEGIN 2DUP SWAP U< WHILE (SEE-SKIP) REPEAT = ;

\ (SEE-AHEAD) ( to a -- t )  the target of the branch at a when it lands
\ forward on an item, no later than to; 0 when not
: (SEE-AHEAD)
  DUP (SEE-TARGET)  ROT OVER U< IF DROP DROP 0 ELSE
    SWAP 8 + OVER (SEE-SPANS?) 0= IF DROP 0 THEN
  THEN ;

\ (SEE-BACK) ( a -- t )  the target of a BRANCH or 0BRANCH at a that branches
\ back; 0 for any other item
: (SEE-BACK)
  DUP @ DUP ' BRANCH CFA = SWAP ' 0BRANCH CFA = OR IF
    DUP (SEE-TARGET) SWAP OVER U< IF DROP 0 THEN
  ELSE DROP 0 THEN ;

\ (SEE-LOOP-END) ( to p -- q )  the last BRANCH or 0BRANCH before to that
\ branches back to p, where a loop that BEGIN opens at p ends; 0 when none
\ does. p lies before to.
: (SEE-LOOP-END)
  0 SWAP ROT OVER DO                        ( q p )
    I (SEE-BACK) OVER = IF SWAP DROP I SWAP THEN
    I (SEE-SKIP) I -
  +LOOP DROP ;

\ (SEE-MATCH) ( t cfa a -- t cfa a f )  the item at a is a branch word cfa
\ that lands at t
: (SEE-MATCH)  >R 2DUP R @ = SWAP R (SEE-TARGET) = AND R> SWAP ;

\ (SEE-FIND) ( from to t cfa -- a )  the first item from from on, before
\ to, that is a branch word cfa landing at t; 0 when none is
: (SEE-FIND)
  ROT >R ROT >R 0 R> R> SWAP                ( t cfa 0 to from )
  2DUP SWAP U< IF
    DO
      DUP 0= IF DROP I (SEE-MATCH) 0= IF DROP 0 THEN DUP IF LEAVE THEN THEN
      I (SEE-SKIP) I -
    +LOOP
  ELSE DROP DROP THEN
  SWAP DROP SWAP DROP ;

\ (SEE-ENDCASE?) ( t e -- e )  e when the item before it, after t, is the
\ DROP that ENDCASE compiles; 0 when not
: (SEE-ENDCASE?)
  DUP CELL- @ ' DROP CFA = IF
    SWAP OVER CELL- (SEE-SPANS?) 0= IF DROP 0 THEN
  ELSE DROP DROP 0 THEN ;

\ (SEE-OF-END) ( to o -- e )  for an (OF) at o as OF compiles it: the end of
\ its CASE, no later than to, where the BRANCH of its ENDOF lands, after the
\ DROP of ENDCASE; 0 when the branches have no such shape
: (SEE-OF-END)
  2DUP (SEE-AHEAD) -DUP IF                  ( to o t )
    SWAP 8 + OVER 8 - (SEE-SPANS?)  OVER 8 - @ ' BRANCH CFA = AND IF
      SWAP OVER 8 - (SEE-AHEAD)             ( t e )
      -DUP IF (SEE-ENDCASE?) ELSE DROP 0 THEN
    ELSE DROP DROP 0 THEN
  ELSE DROP DROP 0 THEN ;

\ (SEE-NEXT-OF) ( e t -- o )  the next (OF) of the case that ends at e, from
\ t on; 0 when none is left
: (SEE-NEXT-OF)
  >R 0 OVER CELL- R> 2DUP SWAP U< IF             ( e 0 e-4 t )
    DO
      DUP 0= I @ ' (OF) CFA = AND IF
        DROP DUP I (SEE-OF-END) OVER = IF I LEAVE ELSE 0 THEN
      THEN
      I (SEE-SKIP) I -
    +LOOP
  ELSE DROP DROP THEN SWAP DROP ;

\ (SEE-CASE-AT) ( to p -- e )  the end of a CASE that starts at p: with its
\ first OF at p, or after the one item at p that gives the value tested; 0
\ when no case starts there
: (SEE-CASE-AT)
  DUP @ ' (OF) CFA = IF (SEE-OF-END) ELSE
  DUP @ (SEE-BRANCH?) OVER @ ' (DO) CFA = OR IF DROP DROP 0 ELSE
  (SEE-SKIP) 2DUP SWAP U< IF
    DUP @ ' (OF) CFA = IF (SEE-OF-END) ELSE DROP DROP 0 THEN
  ELSE DROP DROP 0 THEN
  THEN THEN ;

\ (SEE-ELSE) ( to p t -- to p t e )  for an IF whose 0BRANCH at p lands at t:
\ the end of its ELSE part when a BRANCH forward ends the part before t; 0
\ when none does
: (SEE-ELSE)
  OVER 8 + OVER 8 - (SEE-SPANS?)  OVER 8 - @ ' BRANCH CFA = AND IF
    >R OVER R 8 - (SEE-AHEAD) R> SWAP
  ELSE 0 THEN ;

\ (SEE-SHOW) ( p -- )  the item at p as it reads in source: a word, a
\ number, a string, COMPILE and its word, or a branch word and its offset
: (SEE-SHOW)
  DUP @ ' LIT CFA = IF CELL+ @ (SEE-LITERAL) ELSE
  DUP @ ' (.") CFA = IF 1 SWAP CELL+ (SEE-STRING) ELSE
  DUP @ ' (") CFA = IF 0 SWAP CELL+ (SEE-STRING) ELSE
  DUP @ ' COMPILE CFA = IF " COMPILE" (SEE-SAY) CELL+ @ (SEE-WORD) ELSE
  DUP @ (SEE-WORD)  DUP @ (SEE-BRANCH?) IF CELL+ @ (SEE-NUMBER) ELSE DROP THEN
  THEN THEN THEN THEN ;

\ (SEE-ITEM) ( p -- p' )  the item at p alone
: (SEE-ITEM)  DUP (SEE-SHOW) (SEE-SKIP) ;

\ (SEE-BEGIN) ( to p q -- to p' )  the loop from p to its branch back at q:
\ BEGIN ... UNTIL, BEGIN ... WHILE ... REPEAT or BEGIN ... AGAIN
: (SEE-BEGIN)
  " BEGIN" (SEE-SAY)
  DUP @ ' 0BRANCH CFA = IF
    SWAP OVER (SEE-RANGE) " UNTIL" (SEE-SAY)
  ELSE
    2DUP DUP 8 + ' 0BRANCH CFA (SEE-FIND) -DUP IF      ( to p q w )
      ROT OVER (SEE-RANGE) " WHILE" (SEE-SAY)
      8 + OVER (SEE-RANGE) " REPEAT" (SEE-SAY)
    ELSE
      SWAP OVER (SEE-RANGE) " AGAIN" (SEE-SAY)
    THEN
  THEN 8 + ;

\ (SEE-IF) ( to p -- to p' )  a 0BRANCH at p: IF ... THEN, IF ... ELSE ...
\ THEN, or the branch alone
: (SEE-IF)
  2DUP (SEE-AHEAD) -DUP IF                  ( to p t )
    " IF" (SEE-SAY)
    (SEE-ELSE) -DUP IF                      ( to p t e )
      >R SWAP 8 + OVER 8 - (SEE-RANGE) " ELSE" (SEE-SAY)
      R (SEE-RANGE) R>
    ELSE
      SWAP 8 + OVER (SEE-RANGE)
    THEN
    " THEN" (SEE-SAY)
  ELSE (SEE-ITEM) THEN ;

\ (SEE-DO) ( to p -- to p' )  a (DO) at p: DO ... LOOP or DO ... +LOOP when
\ the loop's end comes before to, else the word alone
: (SEE-DO)
  2DUP CELL+ SWAP OVER ' (LOOP) CFA (SEE-FIND)
  -DUP 0= IF 2DUP CELL+ SWAP OVER ' (+LOOP) CFA (SEE-FIND) THEN
  -DUP IF                                   ( to p l )
    " DO" (SEE-SAY)  SWAP CELL+ OVER (SEE-RANGE)
    DUP @ ' (LOOP) CFA = IF " LOOP" ELSE " +LOOP" THEN (SEE-SAY)  8 +
  ELSE (SEE-ITEM) THEN ;

\ (SEE-CASE) ( to p e -- to e )  CASE ... ENDCASE from p to e: each value up
\ to its OF, the part up to its ENDOF, then the default part up to the DROP
\ before e
: (SEE-CASE)
  " CASE" (SEE-SAY)
  SWAP DUP DUP @ ' (OF) CFA = 0= IF (SEE-SKIP) THEN      ( to e v o )
  BEGIN
    SWAP OVER (SEE-RANGE) " OF" (SEE-SAY)                  ( to e o )
    DUP (SEE-TARGET) SWAP 8 + OVER 8 - (SEE-RANGE) " ENDOF" (SEE-SAY)
    2DUP (SEE-NEXT-OF) -DUP                                 ( to e t [o] )
  0= UNTIL
  OVER CELL- (SEE-RANGE) " ENDCASE" (SEE-SAY) ;

\ (SEE-STEP) ( to p -- to p' )  what starts at p: a loop, a case, an IF, a
\ DO or a single item
: (SEE-STEP)
  2DUP (SEE-LOOP-END) -DUP IF (SEE-BEGIN) ELSE
  2DUP (SEE-CASE-AT) -DUP IF (SEE-CASE) ELSE
  DUP @ ' 0BRANCH CFA = IF (SEE-IF) ELSE
  DUP @ ' (DO) CFA = IF (SEE-DO) ELSE
  (SEE-ITEM)
  THEN THEN THEN THEN ;

\ (SEE-RANGE) ( from to -- )  the items from from up to to, with the
\ structures they make
: (SEE-RANGE)  SWAP BEGIN 2DUP SWAP U< WHILE (SEE-STEP) REPEAT DROP DROP ;

\ (SEE-OUT?) ( bound maxT p -- bound maxT p f )  the item at p does not end
\ before bound
: (SEE-OUT?)  >R OVER R (SEE-SKIP) U< R> SWAP ;

\ (SEE-EXIT?) ( maxT p -- maxT p f )  a ;S at p that no branch passes
: (SEE-EXIT?)  DUP @ ' ;S CFA = >R  2DUP SWAP U< 0=  R> AND ;

\ (SEE-AGAIN?) ( maxT p -- maxT p f )  a BRANCH back at p that no branch passes
: (SEE-AGAIN?)
  DUP @ ' BRANCH CFA = IF
    DUP (SEE-TARGET) OVER SWAP U< 0= >R  2DUP SWAP U< 0=  R> AND
  ELSE 0 THEN ;

\ (SEE-HOW) ( bound maxT p -- bound maxT p kind )  how the code ends at p,
\ maxT being the farthest target of the branches before p: 1 at a ;S, 2 at
\ the bound, 3 after a BRANCH back, 4 at (;CODE), 5 at an anonymous
\ primitive, whose cell names the next as [CODE] lays it; 0 when it goes on
: (SEE-HOW)
  (SEE-OUT?) IF 2 ELSE
  (SEE-EXIT?) IF 1 ELSE
  DUP @ ' (;CODE) CFA = IF 4 ELSE
  DUP @ OVER CELL+ = IF 5 ELSE
  (SEE-AGAIN?) IF 3 ELSE 0
  THEN THEN THEN THEN THEN ;

\ (SEE-AFTER-AGAIN) ( bound p -- end kind )  the end after a BRANCH back at
\ p: at the ;S that follows it before bound (kind 1), as ; compiles it
\ after AGAIN, else right after it (3)
: (SEE-AFTER-AGAIN)
  8 +  DUP @ ' ;S CFA = >R  2DUP CELL+ SWAP U< 0=  R> AND
  IF SWAP DROP 1 ELSE SWAP DROP 3 THEN ;

\ (SEE-STOP) ( bound maxT p -- bound maxT p 0 ) or ( bound maxT p -- end kind 1 );
\ the end and its kind when the code ends at p
: (SEE-STOP)
  (SEE-HOW) -DUP IF
    >R SWAP DROP  R 3 = IF (SEE-AFTER-AGAIN) R> DROP ELSE SWAP DROP R> THEN  1
  ELSE 0 THEN ;

\ (SEE-ON) ( bound maxT p -- bound maxT' p' )  past the item at p
: (SEE-ON)
  DUP >R  DUP @ (SEE-BRANCH?) IF (SEE-TARGET) MAX ELSE DROP THEN  R> (SEE-SKIP) ;

\ (SEE-END) ( start bound -- end kind )  where the code from start visibly
\ ends, and how (see (SEE-HOW)): never past bound
: (SEE-END)
  OVER ROT                                  ( bound maxT p )
  BEGIN (SEE-STOP) 0= WHILE (SEE-ON) REPEAT ;

\ (SEE-CLOSE) ( end kind -- )  the words that end a body
: (SEE-CLOSE)
  DUP 1 = IF DROP DROP " ;" (SEE-SAY) ELSE
  DUP 4 = IF DROP " ;CODE" (SEE-SAY) CELL+ (SEE-ROUTINE) ELSE
  DUP 5 = IF DROP " [CODE]" (SEE-SAY) 8 + (SEE-ROUTINE) ELSE
  DROP DROP " ( no ;S )" (SEE-SAY)
  THEN THEN THEN ;

\ (SEE-BODY) ( start bound -- )  the threaded code from start as source, up
\ to where it ends
: (SEE-BODY)
  OVER SWAP (SEE-END)  >R DUP >R (SEE-RANGE) R> R>  (SEE-CLOSE) ;
