\ The kernel's user variables: ( -- addr ), the user pointer plus the offset.
\ The offsets are vm/image_layout.h's; the cold start fills the first nine
\ from the boot table.

[LAYOUT] USER-S0       USER S0       \ the data stack's empty position
[LAYOUT] USER-R0       USER R0       \ the return stack's empty position
[LAYOUT] USER-TIB      USER TIB      \ the terminal input buffer
[LAYOUT] USER-WARNING  USER WARNING  \ nonzero: an error runs (ABORT)
[LAYOUT] USER-WIDTH    USER WIDTH    \ most name characters kept in a header, 1 to 31
[LAYOUT] USER-FENCE    USER FENCE    \ FORGET gives back nothing below it
[LAYOUT] USER-DP       USER DP       \ the dictionary pointer
[LAYOUT] USER-VOC-LINK USER VOC-LINK \ the newest vocabulary's link cell
[LAYOUT] USER-STATE    USER STATE    \ 0 interpreting, 192 compiling
[LAYOUT] USER-BASE     USER BASE     \ the radix of number conversion
[LAYOUT] USER-IN       USER IN       \ offset of the next character to parse
[LAYOUT] USER-OUT      USER OUT      \ characters sent to the console
[LAYOUT] USER-HLD      USER HLD      \ the last character held in a number's picture
[LAYOUT] USER-CONTEXT  USER CONTEXT  \ head cell of the vocabulary searched first
[LAYOUT] USER-CURRENT  USER CURRENT  \ head cell of the vocabulary that receives definitions
[LAYOUT] USER-CSP      USER CSP      \ data-stack position saved for the compiler's checks
[LAYOUT] USER-DPL      USER DPL      \ digits after the point in the last number, -1 if none
