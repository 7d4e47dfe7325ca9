; TRAPSTEP.COM: single-steps a few instructions twice, first with the BIOS's
; own single-step handler, then with one of its own that counts the traps; exits
; with the count.
cpu 8086
org 100h
    call stepped                  ; the BIOS's handler: nothing to see
    mov ax, 2501h                 ; set vector 1
    mov dx, count_trap
    int 21h
    call stepped
    mov al, [traps]
    mov ah, 4Ch
    int 21h

; TF set by the POPF, cleared by the last: a trap after each of the eight
; instructions from the first NOP on, the POPF that clears it included.
stepped:
    pushf
    pop ax
    or ah, 1
    push ax
    popf
    nop
    nop
    nop
    pushf
    pop ax
    and ah, 0FEh
    push ax
    popf
    ret

count_trap:
    inc byte [cs:traps]
    iret

traps db 0
