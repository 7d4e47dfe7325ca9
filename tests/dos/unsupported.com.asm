; UNSUPPORTED.COM: asks DOS for the default drive parameter block (1Fh), which cptdos does not provide.
cpu 8086
org 100h
    mov ah, 1Fh
    int 21h
    mov ax, 4C00h
    int 21h
