; BADOP.COM: runs into an invalid opcode.
cpu 386
org 100h
    mov ax, 1
    db 0Fh, 0FFh                  ; no such instruction
    mov ax, 4C00h
    int 21h
