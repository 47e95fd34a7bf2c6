\ Files replaced whole: REWRITE and COMMIT over an existing file longer
\ than the new text, a replacement abandoned by CLOSE, SAVE over a file
\ that is no image and then over the image it wrote.
" old.txt" REWRITE . CONSTANT NEW
" new" 1+ 3 NEW WRITE .
NEW COMMIT .
" kept.txt" REWRITE . CONSTANT DROPPED
" dropped" 1+ 7 DROPPED WRITE .
DROPPED CLOSE .
: DOUBLED 2 * ;
SAVE image.exe
: TRIPLED 3 * ;
SAVE image.exe
