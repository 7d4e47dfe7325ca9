; HANDLES.COM: what DOS's handle table answers, printed as hex words: NUL's device
; information, a write to NUL and a read from it, how many times a handle can be
; duplicated before the table is full and the error then, the error of closing a
; handle past the table, and the device information of handle 0 (CON).
cpu 8086
org 100h
    mov ax, 3D02h                 ; open NUL
    mov dx, nul
    int 21h
    jc failed
    mov [handle], ax
    mov bx, ax
    mov ax, 4400h
    int 21h
    mov ax, dx
    call print_word
    mov bx, [handle]
    mov cx, 5
    mov dx, nul
    mov ah, 40h                   ; write 5 bytes to NUL: all taken
    int 21h
    call print_word
    mov bx, [handle]
    mov cx, 5
    mov dx, buffer
    mov ah, 3Fh                   ; read from NUL: nothing
    int 21h
    call print_word
    xor si, si
dup:
    mov bx, [handle]
    mov ah, 45h
    int 21h
    jc full
    inc si
    jmp dup
full:
    push ax
    mov ax, si
    call print_word
    pop ax
    call print_word
    mov bx, 25
    mov ah, 3Eh
    int 21h
    call print_word
    xor bx, bx
    mov ax, 4400h
    int 21h
    mov ax, dx
    call print_word
    mov dx, crlf
    mov ah, 09h
    int 21h
    mov ax, 4C00h
    int 21h
failed:
    mov ax, 4C01h
    int 21h

; AX as four hex digits and a space.
print_word:
    mov cx, 4
.digit:
    rol ax, 1
    rol ax, 1
    rol ax, 1
    rol ax, 1
    push ax
    and al, 0Fh
    add al, '0'
    cmp al, '9'
    jbe .show
    add al, 'A' - '9' - 1
.show:
    mov dl, al
    mov ah, 02h
    int 21h
    pop ax
    loop .digit
    mov dl, ' '
    mov ah, 02h
    int 21h
    ret

nul     db "nul.dat", 0
crlf    db 13, 10, "$"
align 2
handle  dw 0
buffer  times 8 db 0
