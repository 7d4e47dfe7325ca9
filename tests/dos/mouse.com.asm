; MOUSE.COM: resets the mouse (prints AX BX), installs a user handler for
; moves, presses and releases of the left and right buttons (0Ch, mask 1Fh),
; then waits for keys through int 16h until Esc while the handler keeps what
; it is called with. Then prints the state (03h: BX CX DX), the left button's
; presses (05h: AX BX CX DX), the motion (0Bh: CX DX), and a line "AX BX CX
; DX SI DI" per handler call; last, sets the horizontal range to 0-99 (07h)
; and prints the position it moved the pointer to (03h: CX DX).
cpu 8086
org 100h
    xor ax, ax
    int 33h
    call put_hex4
    call put_space
    mov ax, bx
    call put_hex4
    call newline
    mov ax, cs
    mov es, ax
    mov dx, handler
    mov cx, 1Fh
    mov ax, 0Ch
    int 33h
.wait:
    mov ah, 00h
    int 16h
    cmp al, 1Bh
    jne .wait
    mov ax, 3
    int 33h
    call bcd
    call newline
    mov ax, 5
    xor bx, bx
    int 33h
    call put_hex4
    call put_space
    call bcd
    call newline
    mov ax, 0Bh
    int 33h
    mov ax, cx
    call put_hex4
    call put_space
    mov ax, dx
    call put_hex4
    call newline
    mov si, calls
    mov cx, [count]
    jcxz .ranged
.call:
    mov bx, 6
.word:
    lodsw
    call put_hex4
    call put_space
    dec bx
    jnz .word
    call newline
    loop .call
.ranged:
    mov ax, 7
    xor cx, cx
    mov dx, 99
    int 33h
    mov ax, 3
    int 33h
    mov ax, cx
    call put_hex4
    call put_space
    mov ax, dx
    call put_hex4
    xor ax, ax                  ; reset: the handler goes
    int 33h
    mov ax, 4C00h
    int 21h

; BX CX DX.
bcd:
    mov ax, bx
    call put_hex4
    call put_space
    mov ax, cx
    call put_hex4
    call put_space
    mov ax, dx
    jmp put_hex4

newline:
    push dx
    mov dl, 13
    call put_char
    mov dl, 10
    call put_char
    pop dx
    ret

; Far-called by the mouse driver: keeps AX BX CX DX SI DI (at most 8 calls).
handler:
    push ds
    push es
    push di
    push cs
    pop ds
    push cs
    pop es
    cmp word [count], 8
    jae .full
    push di
    mov di, [count]
    inc word [count]
    shl di, 1                   ; 12 bytes a call: 4 + 8 times the count
    shl di, 1
    mov [scratch], di
    shl di, 1
    add di, [scratch]
    add di, calls
    stosw
    mov ax, bx
    stosw
    mov ax, cx
    stosw
    mov ax, dx
    stosw
    mov ax, si
    stosw
    pop ax
    stosw
.full:
    pop di
    pop es
    pop ds
    retf

%include "print.inc"
count dw 0
scratch dw 0
calls times 8 * 6 dw 0
