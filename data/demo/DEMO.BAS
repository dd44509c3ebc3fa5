' DEMO.BAS - the main module of kaven's demo program.
' Tab on kaven's main screen compiles the four modules listed in DEMO.MAK
' with kaven's sample compiler and links them into DEMO.EXE.
' Try it: add a line that starts with "!" to any module, press Tab, and the
' sample compiler refuses it with the file name and the line number.
DECLARE SUB ShowBanner (title$)
DECLARE SUB Greet (who$)
DECLARE FUNCTION SumOfSquares& (n%)

CLS
ShowBanner "kaven demo"
Greet "world"
PRINT "The squares of 1 to 10 add up to"; SumOfSquares&(10)
END
