; PORTS.COM: the devices a program times itself by. Exits 1 if the keyboard
; controller is not ready (64h), waits for port B's refresh bit (61h) to
; change, then measures one frame of the monochrome adapter's beam (3BAh bit
; 7 low during the vertical retrace) with the timer's latched counter 0, and
; exits with the frame's length in thousands of timer pulses.
cpu 8086
org 100h
    in al, 64h
    cmp al, 1Ch
    jne .not_ready
    in al, 61h
    and al, 10h
    mov ah, al
.refresh:
    in al, 61h
    and al, 10h
    cmp al, ah
    je .refresh
    mov dx, 3BAh
    call frame_start
    call latch
    mov si, bx
    call frame_start
    call latch
    sub si, bx                    ; the counter counts down
    mov ax, si
    xor dx, dx
    mov cx, 1000
    div cx
    mov ah, 4Ch
    int 21h
.not_ready:
    mov ax, 4C01h
    int 21h

; Returns as a vertical retrace ends.
frame_start:
.before:
    in al, dx
    test al, 80h
    jnz .before
.during:
    in al, dx
    test al, 80h
    jz .during
    ret

; BX: counter 0, latched.
latch:
    xor al, al
    out 43h, al
    in al, 40h
    mov bl, al
    in al, 40h
    mov bh, al
    ret
