\ Writing the running system as a new image file.

\ GUI ( -- )  the next image is a windowed program
: GUI  2 [LAYOUT] SUBSYSTEM +ORIGIN C! ;

\ .rsrc ( addr len -- )  the resource block saved with the next image
: .rsrc  [LAYOUT] RESOURCE-LENGTH +ORIGIN ! [LAYOUT] RESOURCE-ADDRESS +ORIGIN ! ;

\ SAVE ( -- )  SAVE name: the generation counter, HERE and VOC-LINK into
\ the origin area, then the file, written by the native code that ends SAVE
: SAVE
  BL WORD ?WORD
  1 [LAYOUT] GENERATION +ORIGIN +!
  VOC-LINK @ [LAYOUT] BOOT-VOC-LINK +ORIGIN !  HERE [LAYOUT] BOOT-DP +ORIGIN !
  [CODE] save_image
