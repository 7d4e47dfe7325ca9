; DRAW.EXE: an MZ program (header written here by hand, with one segment
; relocation) that loads the driver, opens the display and calls entries of
; every argument kind: words and signed words, far pointers to out-words and
; status bytes, strings, a point list, a bitmap, results in AX and AL, and a
; far pointer in DX:AX that it reads through. SP is checked after every call.
; It closes the display at the end unless given the argument K (keep).
cpu 8086

section header start=0
    db "MZ"
    dw image_bytes % 512          ; bytes in the last page
    dw (image_bytes + 511) / 512  ; pages
    dw 1                          ; relocations
    dw 2                          ; header paragraphs
    dw 0                          ; min extra paragraphs
    dw 0                          ; max extra paragraphs
    dw 0                          ; SS, relative
    dw stack_top                  ; SP
    dw 0                          ; checksum
    dw start                      ; IP
    dw 0                          ; CS, relative
    dw 1Ch                        ; relocation table
    dw 0                          ; overlay
    dw data_segment_word, 0       ; the one relocation: the immediate below
    times 32 - ($ - $$) db 0

section image vstart=0 follows=header
image_start:
%include "cptdrv.inc"

start:
    mov [cs:psp], ds
data_segment_word equ $ + 1
    mov ax, 0                     ; fixed up to the load segment
    mov ds, ax
    mov es, ax

    DRV_LOAD_QUIET

    DRVCALL SLOT_OPEN_DISPLAY, ds, work_segment, 4, ds, status
    mov [open_result], ax
    DRVCALL SLOT_SET_CLIP, 0, 0, 719, 727
    DRVCALL SLOT_GET_EXTENT, ds, extent_x, ds, extent_y

    ; Words and signed words.
    DRVCALL SLOT_SET_COLOUR, 5
    DRVCALL SLOT_GET_COLOUR
    mov [colour], al
    DRVCALL SLOT_GET_ZOOM
    mov [zoom], ax
    DRVCALL SLOT_FILL_RECT, 40, 40, 199, 119
    DRVCALL SLOT_INVERT_RECT, 120, 80, 279, 159
    DRVCALL SLOT_CLEAR_RECT, 60, 60, 79, 79
    DRVCALL SLOT_SET_XOR_MODE
    DRVCALL SLOT_FILL_RECT, 300, 40, 459, 119
    DRVCALL SLOT_SET_OR_MODE
    DRVCALL SLOT_MOVE_TO, -5, 10
    DRVCALL SLOT_MOVE_REL, 325, 190
    DRVCALL SLOT_LINE, 320, 200, 700, 200
    DRVCALL SLOT_LINE_REL, 0, 100
    DRVCALL SLOT_SAVE_STATE
    DRVCALL SLOT_SET_ORIGIN, 10, 10
    DRVCALL SLOT_RESTORE_STATE

    ; Strings, a point list and a bitmap.
    DRVCALL SLOT_TEXT_CSTR, 0, ds, text_c, 100, 400
    DRVCALL SLOT_TEXT_PSTR, ds, text_p, 100, 420
    DRVCALL SLOT_PLOT_POINTS, 4, ds, points
    DRVCALL SLOT_DRAW_BITMAP, ds, bitmap, 8, 2, 500, 400, 0, 0, 0

    ; A far pointer in DX:AX: the WorkBuffer, read through after save_area.
    DRVCALL SLOT_SAVE_AREA, 40, 40, 55, 40
    DRVCALL SLOT_GET_WORK_BUFFER
    mov [work_pointer], ax
    mov [work_pointer + 2], dx
    les bx, [work_pointer]
    mov al, [es:bx]
    mov [work_byte], al

    mov dx, msg_open
    call print_text
    mov al, [status]
    call print_hex8
    mov dx, msg_result
    call print_text
    mov ax, [open_result]
    call print_hex16
    mov dx, msg_extent
    call print_text
    mov ax, [extent_x]
    call print_hex16
    mov dl, ','
    mov ah, 02h
    int 21h
    mov ax, [extent_y]
    call print_hex16
    mov dx, msg_colour
    call print_text
    mov al, [colour]
    call print_hex8
    mov dx, msg_zoom
    call print_text
    mov ax, [zoom]
    call print_hex16
    mov dx, msg_work
    call print_text
    mov ax, [work_segment]
    call print_hex16
    mov dx, msg_pointer
    call print_text
    mov ax, [work_pointer + 2]
    call print_hex16
    mov dl, ':'
    mov ah, 02h
    int 21h
    mov ax, [work_pointer]
    call print_hex16
    mov dx, msg_byte
    call print_text
    mov al, [work_byte]
    call print_hex8
    call print_newline

    ; Close unless the command tail starts with K.
    mov es, [psp]
    cmp byte [es:80h], 2
    jb .close
    mov al, [es:82h]
    and al, 0DFh
    cmp al, 'K'
    je .done
.close:
    DRVCALL SLOT_CLOSE_DISPLAY
.done:
    mov ax, 4C00h
    int 21h

psp          dw 0
work_segment dw 0EEEEh
status       db 0EEh
colour       db 0
align 2
open_result  dw 0
extent_x     dw 0
extent_y     dw 0
zoom         dw 0
work_pointer dw 0, 0
work_byte    db 0
text_c       db "DOS host", 0
text_p       db 5, "hello"
align 2
points       dw 600, 600, 1, 0, 0, 1, 2, 2
bitmap       db 0FFh, 081h, 081h, 0FFh, 0AAh, 055h, 0F0h, 00Fh
             db 0FFh, 081h, 081h, 0FFh, 0AAh, 055h, 0F0h, 00Fh
msg_open     db "open status=$"
msg_result   db " result=$"
msg_extent   db " extent=$"
msg_colour   db " colour=$"
msg_zoom     db " zoom=$"
msg_work     db " work_segment=$"
msg_pointer  db " work_buffer=$"
msg_byte     db " first_byte=$"

%include "cptdrv_host.inc"

align 16
stack_area   times 512 db 0
stack_top:
image_bytes  equ 32 + (stack_top - image_start)
