' GREET.BAS - says hello.
DECLARE SUB Greet (who$)

SUB Greet (who$)
    IF LEN(who$) = 0 THEN who$ = "stranger"
    PRINT "Hello, "; who$; "!"
END SUB
