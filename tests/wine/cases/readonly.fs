\ A read-only file (ro.txt), image (ro.exe) and device image (ro.hex, the
\ argument) are not replaced, and the editor refuses the image before any
\ editing.
" ro.txt" REWRITE .
SAVE ro.exe
ARG HEX-OPEN .
HEX-SAVE .
