\ The 13 bytes of data.txt read, and the file opened for writing, while
\ another program holds it open; then a replacement of it.
" data.txt" 0 FILE . CONSTANT SEEN
PAD 100 SEEN READ . .
PAD 13 TYPE
SEEN CLOSE .
" data.txt" 2 FILE . CLOSE .
" data.txt" REWRITE . CONSTANT NEW
" new" 1+ 3 NEW WRITE .
NEW COMMIT .
