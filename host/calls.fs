\ Calls to operating-system functions by name, and callbacks.

\ KERNEL32: ( -- )  a word calling the KERNEL32 function of its own name:
\ ( xn .. x1 -- r ). Cells: the address, the generation stamp (one behind,
\ so that the first call looks the function up), the name field. The name
\ keeps its case in a vocabulary that folds names.
: KERNEL32:
  1 (KEEP-CASE) ! CREATE 0 (KEEP-CASE) !
  SMUDGE 0 , [LAYOUT] GENERATION +ORIGIN @ 1- , LATEST , ;CODE dokernel32

\ CALL: ( -- )  a callback: a native function of four arguments whose body
\ is the threaded code that follows, up to ; . Its parameter field starts
\ with the five bytes of a native call (E8 rel32) to the callback entry.
: CALL:  :  232 C,  [LABEL] callback-entry HERE 4 + - ,  ;CODE docallthread
