; A compute-bound DOS program: 1,500 times 65,536 turns of ADD, XOR, ROL, CMP,
; a conditional jump and LOOP (an INC now and then), some 590 million
; instructions, then exit. Assembled by bench/dosbox_ratio.sh.
cpu 8086
org 100h
    mov dx, 1500
outer:
    xor cx, cx
inner:
    add ax, bx
    xor bx, ax
    rol ax, 1
    cmp ax, si
    jne skip
    inc si
skip:
    loop inner
    dec dx
    jnz outer
    mov ax, 4C00h
    int 21h
