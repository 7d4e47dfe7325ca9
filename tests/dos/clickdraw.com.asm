; CLICKDRAW.COM: the live window's test program. Loads the driver (its banner
; on the text screen), waits for a key, opens the display, then fills a
; 16 x 16 square wherever the left button goes down (from the mouse driver's
; event handler) until a key ends it, leaving the display open.
cpu 8086
org 100h
%include "cptdrv.inc"

start:
    COM_KEEP_64K
    call drv_load
    mov dx, msg_press
    mov ah, 09h
    int 21h
    xor ah, ah
    int 16h                       ; waits for a key
    DRVCALL SLOT_OPEN_DISPLAY, ds, work_segment, 1, ds, status
    DRVCALL SLOT_SET_CLIP, 0, 0, 719, 727
    xor ax, ax
    int 33h                       ; the mouse reset
    mov ax, 000Ch                 ; the handler, for the left button going down
    mov cx, 0002h
    push cs
    pop es
    mov dx, on_press
    int 33h
    xor ah, ah
    int 16h                       ; until a key
    mov ax, 000Ch
    xor cx, cx
    int 33h
    mov ax, 4C00h
    int 21h

; Far-called by the mouse driver with the pointer in CX, DX.
on_press:
    push ds
    push cs
    pop ds
    mov [x1], cx
    mov [y1], dx
    add cx, 15
    cmp cx, 719
    jbe .x_inside
    mov cx, 719
.x_inside:
    mov [x2], cx
    add dx, 15
    cmp dx, 727
    jbe .y_inside
    mov dx, 727
.y_inside:
    mov [y2], dx
    DRVCALL SLOT_FILL_RECT, [x1], [y1], [x2], [y2]
    pop ds
    retf

msg_press    db "Press a key to draw; then each left click fills a square, a key ends.", 13, 10, "$"
align 2
work_segment dw 0
x1           dw 0
y1           dw 0
x2           dw 0
y2           dw 0
status       db 0

%include "cptdrv_host.inc"
