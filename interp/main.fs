\ (MAIN) ( -- )  the start slot, then ABORT. SAVE keeps whatever code field
\ the start slot holds; a kernel alone starts with NOOP.
: (MAIN)  NOOP ABORT ;NOEXIT
