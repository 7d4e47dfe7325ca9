; BIGOVER.COM: loads BIG.BIN as an overlay (4B03h) at segment 2000h and exits
; with the DOS error code, or 0 when it was loaded.
cpu 8086
org 100h
    mov ax, cs
    mov es, ax
    mov bx, block
    mov dx, name
    mov ax, 4B03h
    int 21h
    jc failed
    xor al, al
failed:
    mov ah, 4Ch
    int 21h
name    db "BIG.BIN", 0
align 2
block   dw 2000h, 2000h           ; load segment, relocation factor
