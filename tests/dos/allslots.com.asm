; ALLSLOTS.COM: calls every slot of the EntryTable once, with arguments of
; the right size (far pointers lead to a scratch buffer that reads as the
; string "A" and as a one-pair point list), and checks SP after each call.
; Prints the number of slots called; exits 4 naming a slot that left SP
; unbalanced.
cpu 8086
org 100h
%include "cptdrv.inc"

DS_WORD equ 0DDDDh                 ; in the table: push DS here

start:
    COM_KEEP_64K
    DRV_LOAD_QUIET
    mov si, calls
.next:
    cmp si, calls_end
    jae .done
    lodsb
    mov [slot], al
    lodsb
    mov cl, al
    xor ch, ch
    mov [drv_sp_before], sp
    jcxz .call
.push:
    lodsw
    cmp ax, DS_WORD
    jne .word
    mov ax, ds
.word:
    push ax
    loop .push
.call:
    mov bl, [slot]
    xor bh, bh
    shl bx, 1
    shl bx, 1
    call far [drv_entries + bx]
    cmp sp, [drv_sp_before]
    je .balanced
    mov al, [slot]
    mov [drv_bad_slot], al
    jmp drv_sp_unbalanced
.balanced:
    inc word [called]
    jmp .next
.done:
    mov dx, msg_called
    call print_text
    mov ax, [called]
    call print_hex16
    call print_newline
    mov ax, 4C00h
    int 21h

slot       db 0
align 2
called     dw 0
scratch    db "A", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
msg_called db "slots called: $"

; slot, word count, words in push order
calls:
    db 0, 5
    dw DS_WORD, scratch, 1, DS_WORD, scratch    ; open_display
    db 2, 5
    dw DS_WORD, scratch, 1, DS_WORD, scratch    ; attach_display
    db 4, 0    ; get_work_buffer
    db 5, 0    ; show_identity
    db 6, 4
    dw DS_WORD, scratch, DS_WORD, scratch    ; get_extent
    db 7, 0    ; get_colour
    db 8, 1
    dw 3    ; set_colour
    db 9, 0    ; get_zoom
    db 10, 1
    dw 1    ; set_zoom
    db 11, 4
    dw 0, 0, 719, 727    ; set_clip
    db 12, 2
    dw 10, 10    ; set_origin
    db 13, 3
    dw 0, 100, 100    ; place_cursor
    db 14, 2
    dw 0, 10    ; set_cursor_style
    db 15, 0    ; save_state
    db 16, 0    ; restore_state
    db 17, 8
    dw 300, 300, 20, 30, 0, 0, 10, 10    ; thick_arc
    db 18, 3
    dw 10, 10, 10    ; reserved_entry
    db 19, 4
    dw 10, 10, 10, 10    ; bus_line
    db 20, 2
    dw 10, 10    ; bus_line_rel
    db 21, 5
    dw 200, 200, 20, 20, 0    ; oval
    db 22, 5
    dw 5, 5, 20, 20, 0    ; oval_rel
    db 23, 4
    dw 10, 10, 10, 10    ; styled_line
    db 24, 2
    dw 10, 10    ; styled_line_rel
    db 25, 1
    dw 16    ; grid
    db 26, 3
    dw 16, 0, 0    ; grid_offset
    db 27, 3
    dw 1, DS_WORD, scratch    ; plot_points
    db 28, 4
    dw 10, 10, 10, 10    ; line
    db 29, 2
    dw 10, 10    ; line_rel
    db 30, 2
    dw 10, 10    ; move_to
    db 31, 2
    dw 10, 10    ; move_rel
    db 32, 9
    dw DS_WORD, scratch, 1, 1, 16, 16, 0, 0, 0    ; draw_bitmap
    db 33, 5
    dw 10, DS_WORD, scratch, 10, 10    ; text_cstr
    db 34, 5
    dw 10, DS_WORD, scratch, 10, 10    ; text_cstr_rel
    db 35, 6
    dw 0, DS_WORD, scratch, 50, 50, 1    ; text_cstr_sized
    db 36, 6
    dw 0, DS_WORD, scratch, 5, 5, 1    ; text_cstr_sized_rel
    db 37, 4
    dw DS_WORD, scratch, 10, 10    ; text_pstr
    db 38, 4
    dw DS_WORD, scratch, 10, 10    ; text_pstr_rel
    db 39, 5
    dw DS_WORD, scratch, 50, 70, 1    ; text_pstr_sized
    db 40, 5
    dw DS_WORD, scratch, 5, 5, 1    ; text_pstr_sized_rel
    db 41, 6
    dw 20, 20, 40, 40, 3, 0    ; wide_line
    db 42, 4
    dw 10, 10, 3, 0    ; wide_line_rel
    db 43, 4
    dw 10, 10, 10, 10    ; clear_rect
    db 44, 4
    dw 10, 10, 10, 10    ; fill_rect
    db 45, 4
    dw 10, 10, 10, 10    ; invert_rect
    db 46, 0    ; set_xor_mode
    db 47, 0    ; set_or_mode
    db 48, 0    ; set_xor_mode
    db 49, 4
    dw 8, 8, 23, 9    ; save_area
    db 50, 0    ; restore_area
    db 51, 4
    dw 0, 2, DS_WORD, scratch    ; read_rows
    db 3, 0    ; detach_display
    db 1, 0    ; close_display
calls_end:

%include "cptdrv_host.inc"
