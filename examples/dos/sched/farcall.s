! The assembly layer of SCHED: the load of CPT9000.DRV, the far calls into its
! entries (arguments pushed in the driver's order, SP checked after every
! call), and the software interrupts of DOS, the BIOS and the mouse driver.
! C calls these with bcc's convention: arguments on the stack from the right,
! the caller removes them, the result in AX; BP, SI and DI are kept.

.text

! int drv_load(void): allocates a block for the driver, loads it there as an
! overlay (int 21h 4B03h), far-calls its offset 0 with the DriverRequest
! (the quiet host marker) and copies the EntryTable. 0 on success, else the
! DOS error code (or FFFFh when the table looks wrong).
export _drv_load
_drv_load:
    push bp
    push si
    push di
    push es
    mov bx,#1141
    mov ah,#0x48
    int 0x21
    jc load_failed
    mov [overlay],ax
    mov [overlay+2],ax
    mov word [load_entry],#0
    mov [load_entry+2],ax
    push ds
    pop es
    mov bx,#overlay
    mov dx,#driver_name
    mov ax,#0x4B03
    push ds
    int 0x21
    pop ds
    jc load_failed
    mov word [request+6],#0xA55A
    mov [sp_before],sp
    push ds
    mov ax,#request
    push ax
    callf [load_entry]
    cmp sp,[sp_before]
    jne load_unbalanced
    cmp word [request],#13
    jne load_unbalanced
    mov si,[request+2]
    mov es,[request+4]
    mov di,#_drv_entries
    mov cx,#52
copy_slot:
    seg es
    mov ax,[si]
    mov [di],ax
    mov [di+2],es
    add si,#2
    add di,#4
    loop copy_slot
    xor ax,ax
    jmp load_done
load_unbalanced:
    mov sp,[sp_before]
    mov ax,#0xFFFF
load_failed:
load_done:
    pop es
    pop di
    pop si
    pop bp
    ret

! int drv(int slot, int count, ...): far-calls entry `slot` with the `count`
! words that follow, the first pushed first (a far pointer is given as its
! segment, then its offset). Returns AX; DX is left in drv_dx. When the entry
! leaves SP elsewhere than where it was, SP is put back and drv_fault is set
! to the slot + 1.
export _drv
_drv:
    push bp
    mov bp,sp
    push si
    push di
    push es
    mov cx,[bp+6]
    lea si,[bp+8]
    mov [sp_before],sp
push_next:
    jcxz pushed
    push word [si]
    add si,#2
    dec cx
    jmp push_next
pushed:
    mov bx,[bp+4]
    shl bx,#1
    shl bx,#1
    callf [bx+_drv_entries]
    mov [_drv_dx],dx
    cmp sp,[sp_before]
    je balanced
    mov cx,[bp+4]
    inc cx
    mov [_drv_fault],cx
balanced:
    mov sp,[sp_before]
    pop es
    pop di
    pop si
    pop bp
    ret

! int intr(int number, struct regs *r): loads AX, BX, CX, DX, SI, DI from r
! (ES = DS), raises interrupt `number` (10h, 16h, 1Ah, 21h or 33h), stores
! the registers and the flags back into r and returns the flags.
export _intr
_intr:
    push bp
    mov bp,sp
    push si
    push di
    push es
    push ds
    pop es
    mov bx,[bp+6]
    mov ax,[bp+4]
    mov [int_number],ax
    mov ax,[bx]
    mov cx,[bx+4]
    mov dx,[bx+6]
    mov si,[bx+8]
    mov di,[bx+10]
    mov bx,[bx+2]
    push bp
    call raise
    pop bp
    push ds
    pop es
    pushf
    push bx
    mov bx,[bp+6]
    mov [bx],ax
    pop word [bx+2]
    mov [bx+4],cx
    mov [bx+6],dx
    mov [bx+8],si
    mov [bx+10],di
    pop ax
    mov [bx+12],ax
    pop es
    pop di
    pop si
    pop bp
    ret

raise:
    push ax
    mov ax,[int_number]
    cmp ax,#0x21
    je raise21
    cmp ax,#0x16
    je raise16
    cmp ax,#0x33
    je raise33
    cmp ax,#0x1A
    je raise1a
    pop ax
    int 0x10
    ret
raise21:
    pop ax
    push ds
    int 0x21
    pop ds
    ret
raise16:
    pop ax
    int 0x16
    ret
raise33:
    pop ax
    int 0x33
    ret
raise1a:
    pop ax
    int 0x1A
    ret

! unsigned data_seg(void): DS, the segment of every far pointer SCHED passes.
export _data_seg
_data_seg:
    mov ax,ds
    ret

! void far_copy(char *to, unsigned seg, unsigned off, int n): n bytes from
! seg:off to DS:to.
export _far_copy
_far_copy:
    push bp
    mov bp,sp
    push si
    push di
    push es
    push ds
    pop es
    mov di,[bp+4]
    mov si,[bp+8]
    mov cx,[bp+10]
    mov ax,[bp+6]
    push ds
    mov ds,ax
    cld
    rep
    movsb
    pop ds
    pop es
    pop di
    pop si
    pop bp
    ret

! void mouse_wake_install(void): a mouse event handler that puts WAKE_KEY
! (FFFFh) into the BIOS keyboard buffer when the mouse moves or a button goes
! down or up, once until wake_clear(): so that SCHED can wait for a key and
! still hear the mouse. int 33h 00h removes it.
export _mouse_wake_install
_mouse_wake_install:
    push es
    push cs
    pop es
    mov dx,#mouse_wake
    mov cx,#0x1F
    mov ax,#0x0C
    int 0x33
    pop es
    ret

export _wake_clear
_wake_clear:
    seg cs
    mov byte [wake_pending],#0
    ret

mouse_wake:
    push ax
    push bx
    push si
    push ds
    seg cs
    cmp byte [wake_pending],#0
    jne wake_done
    mov ax,#0x40
    mov ds,ax
    mov bx,[0x1C]
    lea si,[bx+2]
    cmp si,[0x82]
    jb wake_room
    mov si,[0x80]
wake_room:
    cmp si,[0x1A]
    je wake_done
    mov word [bx],#0xFFFF
    mov [0x1C],si
    seg cs
    mov byte [wake_pending],#1
wake_done:
    pop ds
    pop si
    pop bx
    pop ax
    retf

wake_pending:
    .byte 0
.even

! void ignore_break(void): Ctrl+C and Ctrl+Break do not end SCHED; only
! Alt+X and y do. DOS puts the old int 23h back when the program ends.
export _ignore_break
_ignore_break:
    push ds
    push cs
    pop ds
    mov dx,#break_handler
    mov ax,#0x2523
    int 0x21
    pop ds
    ret
break_handler:
    iret

.data
driver_name:
    .ascii "CPT9000.DRV"
    .byte 0
.even
export _drv_fault
_drv_fault:
    .word 0

.bss
.comm _drv_entries,208
.comm _drv_dx,2
.comm request,10
.comm overlay,4
.comm load_entry,4
.comm sp_before,2
.comm int_number,2
