\ (MAIN) ( -- )  the start slot, then ABORT. SAVE keeps whatever code field
\ the start slot holds; the builder lays the start word it is given there
\ (forth.exe: INCLUDE-ARGS), a kernel built without one NOOP.
: (MAIN)  NOOP ABORT ;NOEXIT
