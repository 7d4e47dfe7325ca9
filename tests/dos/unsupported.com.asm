; UNSUPPORTED.COM: asks DOS for its date (2Ah), which cptdos does not provide.
cpu 8086
org 100h
    mov ah, 2Ah
    int 21h
    mov ax, 4C00h
    int 21h
