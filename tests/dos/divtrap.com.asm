; DIVTRAP.COM: sets its own divide-error handler (vector 0), then divides by
; zero. The handler finds the return address at the DIV itself, as a 286 and
; later push it, sets a divisor that works and returns, so that the DIV runs
; again; exits with the quotient, 7.
cpu 8086
org 100h
    mov ax, 2500h                 ; set vector 0
    mov dx, divide_error
    int 21h
    mov ax, 7
    xor bl, bl
faulting:
    div bl
    mov ah, 4Ch                   ; AL: the quotient
    int 21h

divide_error:
    mov bp, sp
    cmp word [bp], faulting       ; the return address: the DIV
    jne .wrong
    mov bl, 1
    mov ax, 7
    iret
.wrong:
    mov ax, 4C01h
    int 21h
