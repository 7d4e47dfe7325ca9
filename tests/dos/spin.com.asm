; SPIN.COM: loops for ever.
cpu 8086
org 100h
again:
    inc ax
    jmp again
