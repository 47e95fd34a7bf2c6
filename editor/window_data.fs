\ What the editor's commands share about the main window: command
\ identifiers, the handles of the window and its controls, and the record
\ the Open command hands to the file dialog. The Win32 constants come before
\ it, from win32.fs (written from win32/constants.h).

DECIMAL

\ Command identifiers of the menu items and the SAVE button, and of the
\ file that another start of the editor handed over.
16 CONSTANT ID_OPEN
17 CONSTANT ID_SAVE
18 CONSTANT ID_EXIT
19 CONSTANT ID_HANDED

\ Handles, filled at every start (hWnd by the window procedure).
0 VARIABLE hWnd      \ the main window
0 VARIABLE hMenu     \ the menu from the resource "M"
16 ARRAY hCheck      \ ( i -- addr )  the slot check boxes
16 ARRAY hKey        \ ( i -- addr )  the key fields
0 VARIABLE hUA:      \ the UA label
0 VARIABLE hUA       \ the UA field
0 VARIABLE hSave     \ the SAVE button
0 VARIABLE hPath     \ the status line: which file the window holds
0 VARIABLE hState    \ the status line: what happened to it
0 VARIABLE hAccel    \ the accelerator table: Ctrl+O and Ctrl+S
0 hCheck 64 ERASE  0 hKey 64 ERASE

\ The fields of an OPENFILENAMEA record ( addr -- addr' ).
0 4 -- lStructSize  4 -- hwndOwner  4 -- hInstance  4 -- lpstrFilter
  4 -- lpstrCustomFilter  4 -- nMaxCustFilter  4 -- nFilterIndex
  4 -- lpstrFile  4 -- nMaxFile  4 -- lpstrFileTitle  4 -- nMaxFileTitle
  4 -- lpstrInitialDir  4 -- lpstrTitle  4 -- Flags
  2 -- nFileOffset  2 -- nFileExtension  4 -- lpstrDefExt  4 -- lCustData
  4 -- lpfnHook  4 -- lpTemplateName
CONSTANT /OPENFILENAME  \ 76, the record's size

\ Z, ( addr -- )  the characters of the counted text at addr and a NUL into
\ the dictionary
: Z,  COUNT HERE SWAP DUP ALLOT CMOVE  0 C, ;

\ OPENFILENAME ( -- addr )  the Open dialog's record: Intel HEX files or all
\ files, a path buffer of 260 bytes (lpstrFile and the folder it starts in,
\ lpstrInitialDir, are set by the Open command), the file must exist, no
\ read-only box; the filter's pairs of texts follow it
-CREATE OPENFILENAME  /OPENFILENAME ALLOT  OPENFILENAME /OPENFILENAME ERASE
HERE
  " Intel HEX files (*.hex;*.ihx;*.ihex)" Z,  " *.hex;*.ihx;*.ihex" Z,
  " All files (*.*)" Z,  " *.*" Z,  0 C,
OPENFILENAME lpstrFilter !
/OPENFILENAME OPENFILENAME lStructSize !
260 OPENFILENAME nMaxFile !
OFN_FILEMUSTEXIST OFN_HIDEREADONLY OR OPENFILENAME Flags !
