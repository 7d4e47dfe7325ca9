; EXITCODE.COM: hooks int 21h with a handler that chains to the old one,
; prints its command tail through the hook, and exits with code 42.
cpu 8086
org 100h
    mov ax, 3521h
    int 21h
    mov [old21], bx
    mov [old21 + 2], es
    mov dx, hook
    mov ax, 2521h
    int 21h
    mov si, 81h
    mov cl, [80h]
    xor ch, ch
    jcxz .done
.tail:
    lodsb
    mov dl, al
    mov ah, 02h
    int 21h
    loop .tail
.done:
    mov dl, '|'
    mov ah, 02h
    int 21h
    mov dl, [hooked]
    add dl, '0'
    mov ah, 02h
    int 21h
    mov ax, 4C2Ah
    int 21h
hook:
    inc byte [cs:hooked]
    jmp far [cs:old21]
hooked db 0
align 2
old21 dw 0, 0
