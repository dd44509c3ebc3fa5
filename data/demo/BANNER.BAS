' BANNER.BAS - a framed title line.
DECLARE SUB ShowBanner (title$)

SUB ShowBanner (title$)
    DIM edge AS STRING
    edge = STRING$(LEN(title$) + 4, "*")
    PRINT edge
    PRINT "* "; title$; " *"
    PRINT edge
END SUB
