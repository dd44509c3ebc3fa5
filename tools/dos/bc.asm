; A stand-in for the BASIC compiler, for tests: BC source[switches];
;
; Reads the source and obeys its lines:
;   SAY text   writes text on standard output
;   EXIT n     ends with exit code n (0 to 255)
;   ERROR text the marked line: writes "BC: error: text" and fails (exit 1)
;   SLOW n     writes n lines, one every clock tick (1/18.2 s)
;   SPIN n     works the processor for n rounds of 65536 steps, writing
;              nothing (emulated work, as a real compile does)
;   MARK name  makes the empty file name (so that a test sees how far it got)
;   HANG       never ends
; With exit code 0 it writes the object file, the source's name without its
; directory and extension plus ".OBJ", in the current directory.
%include "mz.inc"
MZ_HEADER

start:
  ENTER
  mov di, source
  mov bx, name_ends
  call copy_word
  cmp byte [source], 0
  jne .open
  mov si, no_source
  call print
  call print_crlf
  mov al, 1
  jmp exit
.open:
  mov dx, source
  call read_file
  jnc .obey
  mov si, cannot_open
  call print
  mov si, source
  call print
  call print_crlf
  mov al, 2
  jmp exit
.obey:
  mov si, buffer
.line:
  cmp byte [si], 0
  je .lines_done
  mov di, say_word
  call starts_with
  jnc .not_say
  call print_line
  jmp .next_line
.not_say:
  mov di, exit_word
  call starts_with
  jnc .not_exit
  call read_number
  mov [exit_code], al
  jmp .next_line
.not_exit:
  mov di, error_word
  call starts_with
  jnc .not_error
  push si
  mov si, error_text
  call print
  pop si
  call print_line
  mov byte [exit_code], 1
  jmp .next_line
.not_error:
  mov di, slow_word
  call starts_with
  jnc .not_slow
  call read_number
  call slow_lines
  jmp .next_line
.not_slow:
  mov di, spin_word
  call starts_with
  jnc .not_spin
  call read_number
  call spin
  jmp .next_line
.not_spin:
  mov di, mark_word
  call starts_with
  jnc .not_mark
  call copy_line
  push si
  mov dx, text
  mov si, text_end
  call write_file
  pop si
  jmp .next_line
.not_mark:
  mov di, hang_word
  call starts_with
  jnc .next_line
.hang:
  jmp .hang
.next_line:
  call skip_line
  jmp .line
.lines_done:
  cmp byte [exit_code], 0
  jne .end
  call write_object
.end:
  mov al, [exit_code]
  jmp exit

; Carry set when the line at SI begins with the NUL-terminated word at DI;
; SI is then past the word.
starts_with:
  push si
.compare:
  mov al, [di]
  or al, al
  jz .yes
  cmp al, [si]
  jne .no
  inc si
  inc di
  jmp .compare
.yes:
  add sp, 2
  stc
  ret
.no:
  pop si
  clc
  ret

; Writes the rest of the line at SI, then CR LF.
print_line:
  call copy_line
  push si
  mov si, text
  call print
  call print_crlf
  pop si
  ret

; Copies the rest of the line at SI to text, NUL-terminated; SI past it.
copy_line:
  mov di, text
.copy:
  mov al, [si]
  cmp al, 0
  je .done
  cmp al, 13
  je .done
  cmp al, 10
  je .done
  mov [di], al
  inc si
  inc di
  jmp .copy
.done:
  mov byte [di], 0
  ret

; Writes AL lines, waiting for the clock to tick after each.
slow_lines:
  push si
  xor cx, cx
  mov cl, al
  jcxz .done
.again:
  push cx
  mov si, slow_text
  call print
  call print_crlf
  call wait_tick
  pop cx
  loop .again
.done:
  pop si
  ret

; Works AL rounds of 65536 steps.
spin:
  xor dx, dx
  mov dl, al
  or dx, dx
  jz .done
.round:
  xor cx, cx
.step:
  loop .step
  dec dx
  jnz .round
.done:
  ret

; Returns once the BIOS tick count has changed.
wait_tick:
  mov ah, 0
  int 1Ah
  mov bx, dx
.wait:
  mov ah, 0
  int 1Ah
  cmp dx, bx
  je .wait
  ret

; AL = the decimal number at SI (blanks first), SI past it.
read_number:
  call skip_blanks
  xor ax, ax
.digit:
  mov bl, [si]
  cmp bl, '0'
  jb .done
  cmp bl, '9'
  ja .done
  sub bl, '0'
  mov bh, 10
  mul bh
  add al, bl
  inc si
  jmp .digit
.done:
  ret

; The object file: the source's name without directory and extension,
; plus ".OBJ".
write_object:
  mov si, source
  mov di, object
  call base_name
  mov si, obj_ext
  mov di, object
  call append
  mov dx, object
  mov si, object_text
  call write_file
  jnc .done
  mov si, cannot_write
  call print
  mov si, object
  call print
  call print_crlf
  mov byte [exit_code], 4
.done:
  ret

%include "dos_calls.inc"

name_ends db '/;,', 0
say_word db 'SAY ', 0
exit_word db 'EXIT ', 0
hang_word db 'HANG', 0
mark_word db 'MARK ', 0
text_end db 0
error_word db 'ERROR ', 0
slow_word db 'SLOW ', 0
spin_word db 'SPIN ', 0
error_text db 'BC: error: ', 0
slow_text db 'BC: still compiling, one line after the other, to be shown while it runs....', 0
obj_ext db '.OBJ', 0
object_text db 'stand-in object file', 13, 10, 0
no_source db 'BC: no source file named', 0
cannot_open db 'BC: cannot open ', 0
cannot_write db 'BC: cannot write ', 0
exit_code db 0
file_end:

; Working storage, in the memory the header asks for beyond the file.
absolute file_end
tail resb 130
source resb 130
object resb 140
text resb 300
buffer_size equ 8000h
buffer resb buffer_size
