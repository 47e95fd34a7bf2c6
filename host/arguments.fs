\ The command line split into arguments, one at a time.
\
\ Blanks (spaces and tabs) separate arguments; double quotes group blanks
\ into an argument and are dropped; backslashes are characters of their own
\ except before a quote: 2n of them and a quote give n backslashes and the
\ quote groups, 2n+1 of them and a quote give n backslashes and a quote.
\ This undoes the quoting the host gives each argument when it builds the
\ command line.

\ ARG# ( -- addr )  a user variable after the kernel's first seventeen, so
\ that it is 0 at every start, also of a saved image
68 USER ARG#  \ the number of arguments ARG has taken

\ BLANK? ( c -- f )  a space or a tab
: BLANK?  DUP BL = SWAP 9 = OR ;

\ (PUT) ( out c -- out' )  one character of the argument
: (PUT)  OVER C! 1+ ;

\ (BACKSLASHES) ( out in -- out' in' )  the run of backslashes at in. Before a
\ quote half of them count, and an odd one left over makes the quote a
\ character; the quote after an even run is left to group.
: (BACKSLASHES)
  0 BEGIN 2DUP + C@ 92 = WHILE 1+ REPEAT     ( out in n )
  SWAP OVER + >R                              ( out n )  \ R: in'
  R C@ 34 = IF
    DUP 2 / SWAP 1 AND SWAP                   ( out odd half )
    ROT SWAP 2DUP 92 FILL +                   ( odd out' )
    SWAP IF 34 (PUT) R> 1+ >R THEN
  ELSE
    2DUP 92 FILL +
  THEN R> ;

\ (ARG) ( out in -- out' in' )  the next argument from in, its characters
\ to out; in' is left at the blank or the NUL that ends it. The text is
\ read and written in place: out never passes in.
: (ARG)
  BEGIN DUP C@ BLANK? WHILE 1+ REPEAT
  0 >R                                        \ R: nonzero inside quotes
  BEGIN DUP C@ DUP 0= OVER BLANK? R 0= AND OR 0= WHILE    ( out in c )
    DUP 92 = IF DROP (BACKSLASHES) ELSE
    DUP 34 = IF DROP R> 0= >R 1+ ELSE
      ROT SWAP (PUT) SWAP 1+
    THEN THEN
  REPEAT DROP R> DROP ;

\ ARG ( -- addr )  the next argument of the command line as a counted
\ string at PAD with a NUL after it, as CMD-LINE leaves its text; count 0
\ when none is left. Each call takes the next one: the text after the
\ program's name is split again from its start, ARG# arguments skipped.
: ARG
  CMD-LINE DUP 1+ DUP                         ( pad out in )
  ARG# @ 1+ 0 DO SWAP DROP OVER 1+ SWAP (ARG) LOOP
  DROP 0 OVER C!  OVER 1+ - OVER C!           ( pad )
  1 ARG# +! ;
