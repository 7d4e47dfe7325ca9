; UNSUPPORTED.COM: asks DOS for its double-byte character table (63h), which
; cptdos does not provide.
cpu 8086
org 100h
    mov ah, 63h
    int 21h
    mov ax, 4C00h
    int 21h
