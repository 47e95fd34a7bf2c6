\ What the editor's windows share: the fields of the window-class record
\ and the title, which the main window and the question both carry.

HEX

\ The fields of a WNDCLASSA record ( addr -- addr' ).
0 4 -- style  4 -- lpfnWndProc  4 -- cbClsExtra  4 -- cbWndExtra  4 -- hInstance
  4 -- hIcon  4 -- hCursor  4 -- hbrBackground  4 -- lpszMenuName  4 -- lpszClassName
CONSTANT /WNDCLASS  \ 28, the record's size

\ TITLE ( -- addr )  the windows' title, counted and NUL-terminated
: TITLE  " Tarn-5100 Key Editor" ;

DECIMAL
