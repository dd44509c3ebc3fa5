; A stand-in for the linker, for tests: LINK @response
;
; Reads the response file: the object files (after any switches, "+" at the
; end of a line going on to the next), then the run file, the map file and
; the libraries.  Every object file must exist (".OBJ" added to a name
; without extension); a missing one ends with exit code 2.  The run file
; (".EXE" added; without a name, the first object's) gets one line per
; object file.
%include "mz.inc"
MZ_HEADER

start:
  ENTER
  cmp byte [si], '@'
  je .response
  mov si, usage
  call print
  call print_crlf
  mov al, 1
  jmp exit
.response:
  inc si
  mov di, response
  mov bx, no_ends
  call copy_word
  mov dx, response
  call read_file
  jnc .objects
  mov si, cannot_open
  call print
  mov si, response
  call print
  call print_crlf
  mov al, 2
  jmp exit
.objects:
  mov byte [run_text], 0
  mov byte [first_object], 0
  mov si, buffer
.object_line:
  mov byte [more], 0
.word:
  call skip_blanks
  mov al, [si]
  cmp al, 0
  je .line_end
  cmp al, 13
  je .line_end
  cmp al, 10
  je .line_end
  mov byte [more], 0
  mov di, name
  mov bx, plus
  call copy_word
  cmp byte [si], '+'
  jne .got_word
  inc si
  mov byte [more], 1
.got_word:
  cmp byte [name], 0
  je .word
  cmp byte [name], '/'
  je .word
  call check_object
  jmp .word
.line_end:
  call skip_line
  cmp byte [more], 0
  jne .object_line
  ; the run file
  call skip_blanks
  mov di, run_file
  mov bx, no_ends
  call copy_word
  cmp byte [run_file], 0
  jne .named
  mov si, first_object
  mov di, run_file
  call base_name
.named:
  mov si, exe_ext
  mov di, run_file
  call add_extension
  mov dx, run_file
  mov si, run_text
  call write_file
  jnc .linked
  mov si, cannot_write
  call print
  mov si, run_file
  call print
  call print_crlf
  mov al, 4
  jmp exit
.linked:
  mov al, 0
  jmp exit

; Checks that the object file in name exists and notes it in the run file's
; text; ends the program when it does not.
check_object:
  push si
  mov si, obj_ext
  mov di, name
  call add_extension
  mov ax, 3D00h
  mov dx, name
  int 21h
  jc .missing
  mov bx, ax
  mov ah, 3Eh
  int 21h
  cmp byte [first_object], 0
  jne .noted
  mov si, name
  mov di, first_object
  call copy_text
.noted:
  mov si, name
  mov di, run_text
  call append
  mov si, crlf
  mov di, run_text
  call append
  pop si
  ret
.missing:
  mov si, cannot_find
  call print
  mov si, name
  call print
  call print_crlf
  mov al, 2
  jmp exit

; Copies the NUL-terminated text at SI to DI.
copy_text:
  lodsb
  stosb
  or al, al
  jnz copy_text
  ret

%include "dos_calls.inc"

no_ends db 0
plus db '+', 0
obj_ext db '.OBJ', 0
exe_ext db '.EXE', 0
usage db 'LINK: usage: LINK @response', 0
cannot_open db 'LINK: cannot open ', 0
cannot_find db 'LINK: cannot find ', 0
cannot_write db 'LINK: cannot write ', 0
file_end:

; Working storage, in the memory the header asks for beyond the file.
absolute file_end
first_object resb 140
tail resb 130
response resb 130
name resb 140
run_file resb 140
more resb 1
run_text resb 4000h
buffer_size equ 4000h
buffer resb buffer_size
