\ Writing the running system as a new image file.

\ GUI ( -- )  the next image is a windowed program
: GUI  2 76 +ORIGIN C! ;

\ .rsrc ( addr len -- )  the resource block saved with the next image
: .rsrc  56 +ORIGIN ! 52 +ORIGIN ! ;

\ SAVE ( -- )  SAVE name: the generation counter, HERE and VOC-LINK into
\ the origin area, then the file, written by the native code that ends SAVE
: SAVE
  BL WORD ?WORD
  1 72 +ORIGIN +!  VOC-LINK @ 36 +ORIGIN !  HERE 28 +ORIGIN !
  [CODE] save_image
