; READBACK.COM: opens the display, draws a few rectangles, reads all 728
; rows back with read_rows (182 rows at a time, through the WorkBuffer) and
; writes them to DISPLAY.BIN (728 rows of 90 bytes), then closes the display.
cpu 8086
org 100h
%include "cptdrv.inc"

ROWS_PER_READ equ 182
ROW_BYTES     equ 90

start:
    COM_KEEP_64K
    DRV_LOAD_QUIET

    DRVCALL SLOT_OPEN_DISPLAY, ds, work_segment, 1, ds, status
    DRVCALL SLOT_SET_CLIP, 0, 0, 719, 727
    DRVCALL SLOT_FILL_RECT, 0, 0, 719, 0
    DRVCALL SLOT_FILL_RECT, 0, 727, 719, 727
    DRVCALL SLOT_FILL_RECT, 100, 150, 619, 577
    DRVCALL SLOT_INVERT_RECT, 3, 3, 716, 724

    mov dx, file_name
    xor cx, cx
    mov ah, 3Ch
    int 21h
    jc write_failed
    mov [handle], ax

    mov word [first_row], 0
.next_chunk:
    DRVCALL SLOT_READ_ROWS, [first_row], ROWS_PER_READ, ds, report
    push ds
    mov bx, [handle]
    mov cx, ROWS_PER_READ * ROW_BYTES
    mov dx, [report]
    mov ds, [report + 2]
    mov ah, 40h
    int 21h
    pop ds
    jc write_failed
    cmp ax, ROWS_PER_READ * ROW_BYTES
    jne write_failed
    add word [first_row], ROWS_PER_READ
    cmp word [first_row], 728
    jb .next_chunk

    mov bx, [handle]
    mov ah, 3Eh
    int 21h
    DRVCALL SLOT_CLOSE_DISPLAY
    mov dx, msg_done
    call print_text
    mov ax, 4C00h
    int 21h

write_failed:
    mov dx, msg_failed
    call print_text
    mov ax, 4C01h
    int 21h

file_name    db "DISPLAY.BIN", 0
msg_done     db "728 rows written to DISPLAY.BIN", 13, 10, "$"
msg_failed   db "cannot write DISPLAY.BIN", 13, 10, "$"
status       db 0
align 2
work_segment dw 0
handle       dw 0
first_row    dw 0
report       dw 0, 0, 0

%include "cptdrv_host.inc"
