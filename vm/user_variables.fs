\ The kernel's user variables: ( -- addr ), the user pointer plus the offset.
\ The cold start fills offsets 0 to 35 from the boot table.

 0 USER S0        \ the data stack's empty position
 4 USER R0        \ the return stack's empty position
 8 USER TIB       \ the terminal input buffer
24 USER WARNING   \ nonzero: an error runs (ABORT)
32 USER WIDTH     \ most name characters kept in a header, 1 to 31
16 USER FENCE     \ FORGET gives back nothing below it
12 USER DP        \ the dictionary pointer
20 USER VOC-LINK  \ the newest vocabulary's link cell
36 USER STATE     \ 0 interpreting, 192 compiling
28 USER BASE      \ the radix of number conversion
40 USER IN        \ offset of the next character to parse
44 USER OUT       \ characters sent to the console
48 USER HLD       \ the last character held in a number's picture
52 USER CONTEXT   \ head cell of the vocabulary searched first
56 USER CURRENT   \ head cell of the vocabulary that receives definitions
60 USER CSP       \ data-stack position saved for the compiler's checks
64 USER DPL       \ digits after the point in the last number, -1 if none
