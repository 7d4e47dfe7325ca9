; CONSOLE.COM: DOS console input. With "h" as its command tail it first hooks
; int 23h with a handler that counts and returns by IRET (DOS then starts the
; read again). Reads three characters with 08h, printing each as [c]; a line
; of at most 7 characters with 0Ah, printed as its length and text; the
; input status (0Bh: AL); a direct read (06h DL=FFh: "Z" when ZF is set, else
; the character); a read with echo (01h); last, the Ctrl-C count.
cpu 8086
org 100h
    cmp byte [82h], 'h'
    jne .read
    mov dx, break
    mov ax, 2523h
    int 21h
.read:
    mov cx, 3
.three:
    mov ah, 08h
    int 21h
    mov dl, '['
    call put_char
    mov dl, al
    call put_char
    mov dl, ']'
    call put_char
    loop .three
    mov dx, line
    mov ah, 0Ah
    int 21h
    mov ah, [line + 1]
    call put_hex2
    call put_space
    mov cl, [line + 1]
    xor ch, ch
    mov si, line + 2
.text:
    lodsb
    mov dl, al
    call put_char
    loop .text
    call put_space
    mov ah, 0Bh
    int 21h
    mov ah, al
    call put_hex2
    call put_space
    mov dl, 0FFh
    mov ah, 06h
    int 21h
    mov dl, 'Z'
    jz .direct
    mov dl, al
.direct:
    call put_char
    call put_space
    mov ah, 01h
    int 21h
    call put_space
    mov ah, [breaks]
    call put_hex2
    mov ax, 4C00h
    int 21h

break:
    inc byte [cs:breaks]
    iret

%include "print.inc"
breaks db 0
line db 8, 0
    times 8 db 0
