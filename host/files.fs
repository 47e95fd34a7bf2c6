\ Files, the command line and process exit. Success leaves the results and
\ 0 on top; failure leaves the last-error code alone.

CODE FILE      ( addr mode -- handle 0 ) \ or ( addr mode -- err ); the name at addr + 1
CODE READ      ( addr len handle -- count 0 ) \ or ( addr len handle -- err )
CODE WRITE     ( addr len handle -- r )  \ 0, -1 when fewer bytes went out, or err
CODE CLOSE     ( handle -- r )
CODE SIZE      ( handle -- ud 0 ) \ or ( handle -- err )
CODE SEEK      ( d handle method -- d' 0 ) \ or ( d handle method -- err )
CODE REWRITE   ( addr -- handle 0 ) \ or ( addr -- err ); writes what replaces the file named
CODE COMMIT    ( handle -- r )  \ 0: the file replaced; err: the file as it was. Closes handle
CODE LOCK      ( addr -- handle 0 ) \ or ( addr -- err ); one writer at a time; CLOSE lets go
CODE STAMP     ( handle addr -- r ) \ the file's size and hash into 4 cells at addr
CODE CMD-LINE  ( -- addr )  \ the text after the program's name, counted, at PAD
CODE BYE       ( n -- )  \ ends the process with exit code n
