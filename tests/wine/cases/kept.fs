\ Replacements that fail leave the file as it was and nothing beside it: a
\ name in a missing folder, a folder, a write that fails (from an address
\ the image does not have), SAVE into a missing folder and onto a folder.
" nofolder/x.txt" REWRITE .
" sub" REWRITE .
" sub/" REWRITE .
" old.txt" REWRITE . CONSTANT NEW
" new" 1+ 3 NEW WRITE .
0 100 NEW WRITE .
NEW COMMIT .
SAVE nofolder/x.exe
SAVE sub
